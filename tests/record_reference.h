// SPDX-License-Identifier: MIT
// The plain split of a record line, as the format describes it, that the
// one-pass parser of the program is held against: every space becomes '@',
// every ':' and ';' a space, then the six fields are read as words and
// numbers, and the name gets its spaces back. On any line, from the same
// previous record, both must give the same numbers, bit for bit, and the
// same result line; and a field reported unreadable keeps its old value.
#pragma once

#include "field_syntax.h"
#include "station_list.h"
#include "test_doubles.h"
#include "text_writer.h"

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace testing_support {

inline void replace_char(char* begin, char* end, char from, char to)
{
    for (char* p = begin; p != end; ++p)
        if (*p == from)
            *p = to;
}

inline void replace_char(std::string& text, char from, char to)
{
    replace_char(text.data(), text.data() + text.size(), from, to);
}

// A number at the cursor, after its whitespace; the cursor moves past it.
template <class Value>
bool read_number(divaviv::field_cursor& cursor, Value& value,
                 const char* (*scan)(const char*, const char*, Value&))
{
    while (cursor.position < cursor.text.size() && divaviv::is_field_space(cursor.text[cursor.position]))
        ++cursor.position;
    const char* begin = cursor.text.data() + cursor.position;
    const char* stop = scan(begin, cursor.text.data() + cursor.text.size(), value);
    if (!stop)
        return false;
    cursor.position += static_cast<std::size_t>(stop - begin);
    return true;
}

inline bool read_integer(divaviv::field_cursor& cursor, std::int16_t& value)
{
    return read_number(cursor, value, divaviv::scan_integer);
}

inline bool read_real(divaviv::field_cursor& cursor, double& value)
{
    return read_number(cursor, value, divaviv::scan_real);
}

// Splits `line`, changed in place, into `record`; fields not read are as
// the parser leaves them.
inline void split_record(std::string& line, divaviv::station_record& record)
{
    replace_char(line, ' ', '@');
    replace_char(line, ':', ' ');
    replace_char(line, ';', ' ');

    divaviv::field_cursor cursor{line};
    std::string_view tag, name;
    bool ok = divaviv::read_word(cursor, tag);
    record.tag = ok ? tag : std::string_view();
    ok = ok && divaviv::read_word(cursor, name);
    record.name = ok ? name : std::string_view();
    ok = ok && read_integer(cursor, record.cq_zone);
    ok = ok && read_real(cursor, record.latitude);
    ok = ok && read_real(cursor, record.longitude);
    ok = ok && read_integer(cursor, record.itu_zone);

    // The tag keeps its '@': only the name gets its spaces back.
    if (!record.name.empty()) {
        char* name_begin = line.data() + (record.name.data() - line.data());
        replace_char(name_begin, name_begin + record.name.size(), '@', ' ');
    }
}

// An empty string when both ways agree on `line`, else what differs.
inline std::string compare_record_paths(std::string_view line)
{
    const divaviv::station_record previous{"old", "old", 1, 2.5, -3.5, 4};
    divaviv::station_record plain = previous, fast = previous;
    std::string copy(line);
    split_record(copy, plain);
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
    if (plain.cq_zone != fast.cq_zone || plain.itu_zone != fast.itu_zone)
        return "whole numbers differ";
    if (bits(plain.latitude) != bits(fast.latitude) || bits(plain.longitude) != bits(fast.longitude))
        return "reals differ";
    if (result_line(plain) != result_line(fast))
        return "result lines differ: " + result_line(plain) + " | " + result_line(fast);
    const std::uint8_t* problems = report.problems;
    if (((problems[divaviv::cq_zone_field] & divaviv::unreadable) && fast.cq_zone != previous.cq_zone) ||
        ((problems[divaviv::latitude_field] & divaviv::unreadable) && bits(fast.latitude) != bits(previous.latitude)) ||
        ((problems[divaviv::longitude_field] & divaviv::unreadable) && bits(fast.longitude) != bits(previous.longitude)) ||
        ((problems[divaviv::itu_zone_field] & divaviv::unreadable) && fast.itu_zone != previous.itu_zone))
        return "a field reported unreadable changed";
    return {};
}

}  // namespace testing_support
