// SPDX-License-Identifier: MIT
// The country-file reader over any bytes, read in pieces of any size: it
// never fails in the middle of a record, and every record it gives is a
// station-list line that the conversion reads exactly as it was meant.
#include "country_file.h"
#include "fuzz_check.h"
#include "station_list.h"
#include "test_doubles.h"
#include "text_reader.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::size_t piece = 1 + data[0] % 61;
    std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
    testing_support::piecewise_source source(file, piece);
    common::text_reader reader(source, 16 + data[0] % 200);
    std::vector<std::string> records;
    divaviv::country_file_error error;
    if (!divaviv::read_country_file(reader, records, error)) {
        FUZZ_CHECK(error.line >= 1 && !error.what.empty());
        return 0;
    }
    FUZZ_CHECK(!reader.failed());
    divaviv::record_parser parser;
    for (const std::string& record : records) {
        divaviv::station_record parsed;
        const divaviv::field_report report = parser.parse(record, parsed);
        FUZZ_CHECK(!report.any());
        FUZZ_CHECK(!parsed.tag.empty() && !parsed.name.empty());
        FUZZ_CHECK(parsed.tag.size() + parsed.name.size() < record.size());
        FUZZ_CHECK(record.compare(0, parsed.tag.size() + 1, std::string(parsed.tag) + ":") == 0);
        for (char c : record)
            FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != '\x7F' && c != ';');
    }
    return 0;
}
