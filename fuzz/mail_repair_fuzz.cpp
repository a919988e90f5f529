// SPDX-License-Identifier: MIT
// The repair over an in-memory file image, read in small pieces: only length
// fields change, each to the length a plain recount gives, and a second
// repair writes nothing. (A write outside the image fails the repair, and
// with it a property.)
#include "fuzz_check.h"
#include "mail_reference.h"
#include "test_doubles.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::size_t piece = 1 + data[0] % 97;
    std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string expected = reference::repaired(std::string(file));
    auto first = testing_support::repair(file, piece);
    FUZZ_CHECK(first.end != sizefix::mail_end::read_error && first.end != sizefix::mail_end::write_error);
    FUZZ_CHECK(first.image == expected);
    auto second = testing_support::repair(first.image, piece);
    FUZZ_CHECK(second.writes == 0);
    FUZZ_CHECK(second.image == expected);
    return 0;
}
