// The repair over an in-memory file image, read in small pieces: only length
// fields change, each to the length a plain recount gives, and a second
// repair writes nothing. (A write outside the image fails the repair, and
// with it a property.)
#include "fuzz_check.h"
#include "mail_reference.h"
#include "mail_repair.h"
#include "test_doubles.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

int repair(std::string& image, std::size_t piece)
{
    std::string input = image;
    testing_support::piecewise_source source(input, piece);
    testing_support::image_fields fields(image);
    dos::memory_sink console_bytes;
    dos::text_writer console(console_bytes);
    sizefix::repair_outcome outcome = sizefix::repair_mail_data("F", source, fields, console);
    FUZZ_CHECK(outcome != sizefix::repair_outcome::read_error);
    FUZZ_CHECK(outcome != sizefix::repair_outcome::write_error);
    return fields.writes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::size_t piece = 1 + data[0] % 97;
    std::string image(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string expected = reference::repaired(image);
    repair(image, piece);
    FUZZ_CHECK(image == expected);
    FUZZ_CHECK(repair(image, piece) == 0);
    FUZZ_CHECK(image == expected);
    return 0;
}
