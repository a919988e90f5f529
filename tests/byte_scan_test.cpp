// SPDX-License-Identifier: MIT
#include "byte_scan.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <string>

namespace common {
namespace {

// The vector version finds the same stop and the same count of CRs as the
// plain loop, wherever the stop lies relative to the vector blocks.
TEST(ScanTo, AgreesWithThePlainLoop)
{
    testing_support::random_bits random(99);
    auto next = [&random] { return random.next(); };
    const char alphabet[] = {'a', '\r', '\n', '\x01', '\x1A', '\0', '\xff', ' '};
    std::string buffer(1200, 'x');
    for (int round = 0; round < 3000; ++round) {
        unsigned density = 1 + next() % 200;  // from stops everywhere to almost none
        for (char& c : buffer)
            c = next() % density == 0 ? alphabet[next() % sizeof alphabet] : (next() % 3 ? 'x' : '\r');
        std::size_t begin = next() % 64, end = begin + next() % (buffer.size() - begin);
        char stop = next() % 2 ? '\n' : '\x01';
        scan_result expected = detail::scan_plain(buffer.data() + begin, buffer.data() + end, stop);
        scan_result vector = scan_to(buffer.data() + begin, buffer.data() + end, stop);
        ASSERT_EQ(vector.stop, expected.stop);
        ASSERT_EQ(vector.carriage_returns, expected.carriage_returns);
    }
}

TEST(ScanTo, CountsLongRunsOfCarriageReturnsWithoutWrapping)
{
    std::string run(40000, '\r');
    run += '\n';
    scan_result result = scan_to(run.data(), run.data() + run.size(), '\n');
    EXPECT_EQ(result.stop, run.data() + 40000);
    EXPECT_EQ(result.carriage_returns, 40000u);
}

}  // namespace
}  // namespace common
