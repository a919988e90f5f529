// SPDX-License-Identifier: MIT
// The header line as the program reads it (19 characters of the first line)
// and the locator check.
#include "fuzz_check.h"
#include "geometry.h"
#include "station_list.h"
#include "test_doubles.h"
#include "text_reader.h"

#include <cstdint>
#include <string>

namespace {

bool is_locator_length(std::size_t size) { return size == 4 || size == 6 || size == 8 || size == 10; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);

    common::memory_source source(bytes);
    common::text_reader reader(source, 7);
    divaviv::station_header header;
    // A refused header is a valid outcome and leaves nothing to check.
    if (divaviv::read_header(reader, header) == divaviv::header_result::accepted) {
        const divaviv::locator_position& own = header.own_position;
        FUZZ_CHECK(is_locator_length(header.locator_as_typed.size()));
        FUZZ_CHECK(header.locator_as_typed.size() <= divaviv::header_limit);
        // The bounds are strict, so a pole fails, and so does NaN, for which both comparisons are
        // false.
        FUZZ_CHECK(own.latitude > -90.0 && own.latitude < 90.0);
        FUZZ_CHECK(own.longitude > -180.0 && own.longitude < 180.0);
    }

    divaviv::locator_position position;
    // No real latitude, so the checks below show both a failed parse that wrote here and a
    // successful one that did not.
    position.latitude = 1234.5;
    if (divaviv::parse_locator(bytes, position)) {
        // Comes before the loop because it aborts on other lengths, which keeps the index into the
        // text at 9 or less.
        FUZZ_CHECK(is_locator_length(size));
        for (std::size_t i = 0; i < size; ++i) {
            // Characters go in pairs, letters first: i = 3 gives 3 / 2 = 1, a digit; i = 4 gives
            // 2, a letter up to X.
            const bool digit = (i / 2) % 2 == 1;
            const char c = position.text[i];
            FUZZ_CHECK(digit ? c >= '0' && c <= '9' : c >= 'A' && c <= (i < 2 ? 'R' : 'X'));
        }
        FUZZ_CHECK(position.text[size] == '\0');
        FUZZ_CHECK(position.latitude > -90.0 && position.latitude < 90.0);
        FUZZ_CHECK(position.longitude > -180.0 && position.longitude < 180.0);
    } else {
        FUZZ_CHECK(position.latitude == 1234.5);  // untouched on failure
    }
    return 0;
}
