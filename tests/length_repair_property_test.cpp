// SPDX-License-Identifier: MIT
// Generated mail files of every shape, repaired in memory and held against
// the plain reading of the layout.
#include "mail_reference.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <string>

namespace sizefix {
namespace {

using testing_support::repair;

// Headers of every length around the field, line ends of every kind, SOH
// and Ctrl-Z in odd places, CRs inside fields, huge and empty bodies.
std::string generate_mail(std::uint64_t seed)
{
    testing_support::random_bits random(seed);
    std::string file(random.below(4) == 0 ? random.below(3) : 0, '\r');
    const char* const line_ends[] = {"\r\n", "\n", "\r", "\r\r\n", ""};
    for (unsigned m = 0, count = 1 + random.below(6); m < count; ++m) {
        std::string header = "\x01";
        unsigned length = random.below(8) == 0 ? random.below(300) : 30 + random.below(30);
        for (unsigned i = 1; i < length; ++i) {
            unsigned pick = random.below(100);
            header += pick == 0 ? '\r' : pick == 1 ? '\x01' : pick < 40 ? static_cast<char>('0' + pick % 10)
                                                                        : static_cast<char>('A' + pick % 26);
        }
        file += header;
        file += line_ends[random.below(5)];
        for (unsigned l = 0, lines = random.below(5); l < lines; ++l) {
            unsigned width = random.below(10) == 0 ? 2000 + random.below(5000) : random.below(70);
            file += std::string(width, static_cast<char>('a' + random.below(26)));
            file += line_ends[random.below(5)];
        }
        if (random.below(15) == 0)
            file += std::string(1 + random.below(3), '\0');
    }
    if (random.below(5) == 0) {
        file += '\x1A';
        file.append(random.below(50), '\x01');
    }
    return file;
}

TEST(MailRepairProperty, OnlyLengthFieldsChangeAndTheyHoldTheRecountedLength)
{
    for (std::uint64_t seed = 1; seed <= 3000; ++seed) {
        std::string file = generate_mail(seed);
        SCOPED_TRACE("seed " + std::to_string(seed));
        auto first = repair(file, 1 + seed % 97);
        ASSERT_EQ(first.image, reference::repaired(file));
        ASSERT_NE(first.end, mail_end::read_error);
        ASSERT_NE(first.end, mail_end::write_error);
        auto second = repair(first.image, 1 + seed % 89);
        ASSERT_EQ(second.image, first.image);
        ASSERT_EQ(second.writes, 0);
    }
}

}  // namespace
}  // namespace sizefix
