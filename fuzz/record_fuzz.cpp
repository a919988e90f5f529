// SPDX-License-Identifier: MIT
// Splitting a record line and the number syntax, on the program's own
// parser and scanners: nothing is read outside the line, text fields are
// what stood in it, every real read is the correctly rounded value of the
// literal it took; and the parser gives what the plain split gives.
#include "field_syntax.h"
#include "fuzz_check.h"
#include "record_reference.h"
#include "station_list.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

bool ends_a_field(char c) { return c == ':' || c == ';' || (c != ' ' && divaviv::is_field_space(c)); }

// The program's number scanners at every field of the line: each stops
// inside the line, never before its start, and every real is the
// correctly rounded value of the literal it took.
void check_numbers(std::string_view text)
{
    const char* const end = text.data() + text.size();
    const char* p = text.data();
    for (int field = 0; field < 8; ++field) {
        while (p != end && ends_a_field(*p))
            ++p;
        const char* stop;
        if (field % 2 == 0) {
            std::int16_t value = 7;
            stop = divaviv::scan_integer(p, end, value);
            if (!stop)
                FUZZ_CHECK(value == 7);
        } else {
            double value = 0.5;
            stop = divaviv::scan_real(p, end, value);
            if (!stop) {
                FUZZ_CHECK(value == 0.5);
            } else {
                FUZZ_CHECK(std::isfinite(value));
                std::string_view taken(p, static_cast<std::size_t>(stop - p));
                bool negative = !taken.empty() && taken.front() == '-';
                if (!taken.empty() && (taken.front() == '+' || taken.front() == '-'))
                    taken.remove_prefix(1);
                double expected = 0;
                auto [last, error] = std::from_chars(taken.data(), taken.data() + taken.size(), expected);
                FUZZ_CHECK(last == taken.data() + taken.size());
                if (error == std::errc::result_out_of_range)
                    expected = 0;  // underflow; overflow is never accepted
                else
                    FUZZ_CHECK(error == std::errc());
                FUZZ_CHECK(value == (negative ? -expected : expected));
            }
        }
        if (!stop)
            return;
        FUZZ_CHECK(stop > p && stop <= end);
        p = stop;
    }
}

// What the program's parser gives holds to the record syntax: text fields
// as they stood in the line, no separator in them, and once a field could
// not be read none after it was either.
void check_record(const std::string& line)
{
    const divaviv::station_record previous{"old", "old", 1, 2.0, 3.0, 4};
    divaviv::station_record record = previous;
    divaviv::record_parser parser;
    const divaviv::field_report report = parser.parse(line, record);
    FUZZ_CHECK(line.find(record.tag) != std::string::npos && line.find(record.name) != std::string::npos);
    for (std::string_view text : {record.tag, record.name})
        for (char c : text)
            FUZZ_CHECK(!ends_a_field(c));
    if (record.tag.empty())
        FUZZ_CHECK(record.name.empty());
    const std::uint8_t* problems = report.problems;
    if (record.name.empty())
        FUZZ_CHECK(problems[divaviv::cq_zone_field] & divaviv::unreadable);
    bool unread = false;
    for (int field : {divaviv::cq_zone_field, divaviv::latitude_field, divaviv::longitude_field,
                      divaviv::itu_zone_field}) {
        FUZZ_CHECK(!unread || (problems[field] & divaviv::unreadable));
        unread = unread || (problems[field] & divaviv::unreadable);
    }
    if (problems[divaviv::cq_zone_field] & divaviv::unreadable)
        FUZZ_CHECK(record.cq_zone == previous.cq_zone);
    if (problems[divaviv::latitude_field] & divaviv::unreadable)
        FUZZ_CHECK(record.latitude == previous.latitude);
    if (problems[divaviv::longitude_field] & divaviv::unreadable)
        FUZZ_CHECK(record.longitude == previous.longitude);
    if (problems[divaviv::itu_zone_field] & divaviv::unreadable)
        FUZZ_CHECK(record.itu_zone == previous.itu_zone);
    FUZZ_CHECK(std::isfinite(record.latitude) && std::isfinite(record.longitude));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string line(reinterpret_cast<const char*>(data), size);
    check_numbers(line);
    check_record(line);
    // The plain split the parser is held to gives the same record.
    FUZZ_CHECK(testing_support::compare_record_paths(line).empty());
    return 0;
}
