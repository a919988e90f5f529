// SPDX-License-Identifier: MIT
// The one-pass record parser held against the plain split (three
// replace_char passes, then the field readers): on any line, from the same
// previous record, both must give the same numbers, bit for bit, and the
// same result line; and a field reported unreadable keeps its old value.
#pragma once

#include "station_list.h"
#include "text_writer.h"

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace testing_support {

// An empty string when both ways agree on `line`, else what differs.
inline std::string compare_record_paths(std::string_view line)
{
    const divaviv::station_record previous{"old", "old", 1, 2.5, -3.5, 4};
    divaviv::station_record plain = previous, fast = previous;
    std::string copy(line);
    divaviv::split_record(copy, plain);
    divaviv::record_parser parser;
    divaviv::field_report report = parser.parse(line, fast);

    auto result_line = [](const divaviv::station_record& record) {
        common::memory_sink sink;
        {
            common::text_writer out(sink, 64);  // small, so that long lines take the piecewise way too
            divaviv::write_result_line(out, record, 20016, 359);
        }
        return sink.bytes();
    };
    auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
    if (plain.value1 != fast.value1 || plain.value2 != fast.value2)
        return "whole numbers differ";
    if (bits(plain.latitude) != bits(fast.latitude) || bits(plain.longitude) != bits(fast.longitude))
        return "reals differ";
    if (result_line(plain) != result_line(fast))
        return "result lines differ: " + result_line(plain) + " | " + result_line(fast);
    const std::uint8_t* problems = report.problems;
    if (((problems[divaviv::value1_field] & divaviv::unreadable) && fast.value1 != previous.value1) ||
        ((problems[divaviv::latitude_field] & divaviv::unreadable) && bits(fast.latitude) != bits(previous.latitude)) ||
        ((problems[divaviv::longitude_field] & divaviv::unreadable) && bits(fast.longitude) != bits(previous.longitude)) ||
        ((problems[divaviv::value2_field] & divaviv::unreadable) && fast.value2 != previous.value2))
        return "a field reported unreadable changed";
    return {};
}

}  // namespace testing_support
