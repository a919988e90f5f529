// SPDX-License-Identifier: MIT
// The header line as the program reads it (19 characters of the first line)
// and the locator check.
#include "fuzz_check.h"
#include "geometry.h"
#include "station_list.h"
#include "text_reader.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);

    common::memory_source source(bytes);
    common::text_reader reader(source, 7);
    std::string line;
    if (reader.read_line(line, divaviv::header_limit)) {
        FUZZ_CHECK(line.size() <= divaviv::header_limit);
        FUZZ_CHECK(line.find('\r') == std::string::npos);
        divaviv::station_header header;
        if (divaviv::check_header(line, header)) {
            const divaviv::locator_position& own = header.own_position;
            FUZZ_CHECK(header.locator_as_typed.size() == 6);
            FUZZ_CHECK(own.latitude > -90.0 && own.latitude < 90.0);
            FUZZ_CHECK(own.longitude > -180.0 && own.longitude < 180.0);
        }
    }

    divaviv::locator_position position;
    position.latitude = 1234.5;
    if (divaviv::parse_locator(bytes, position)) {
        FUZZ_CHECK(size == 6);
        for (int i : {0, 1, 4, 5})
            FUZZ_CHECK(position.text[i] >= 'A' && position.text[i] <= 'X');
        FUZZ_CHECK(position.text[2] >= '0' && position.text[2] <= '9');
        FUZZ_CHECK(position.text[6] == '\0');
        FUZZ_CHECK(position.latitude > -90.0 && position.latitude < 90.0);
    } else {
        FUZZ_CHECK(position.latitude == 1234.5);  // untouched on failure
    }
    return 0;
}
