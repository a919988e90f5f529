// SPDX-License-Identifier: MIT
// Splitting a record line and the number syntax: nothing is read outside
// the line, text fields are views into it, every real read is the correctly
// rounded value of the literal it took, and the one-pass parser gives what
// the plain split gives.
#include "field_syntax.h"
#include "fuzz_check.h"
#include "record_reference.h"
#include "station_list.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

bool within(std::string_view part, const std::string& line)
{
    return part.empty() ||
           (part.data() >= line.data() && part.data() + part.size() <= line.data() + line.size());
}

void check_numbers(std::string_view text)
{
    divaviv::field_cursor cursor{text};
    for (int field = 0; field < 8 && cursor.position < text.size(); ++field) {
        std::size_t before = cursor.position;
        if (field % 2 == 0) {
            std::int16_t value = 7;
            if (!testing_support::read_integer(cursor, value))
                return;
        } else {
            double value = 0;
            if (!testing_support::read_real(cursor, value))
                return;
            FUZZ_CHECK(std::isfinite(value));
            std::string_view taken = text.substr(before, cursor.position - before);
            while (!taken.empty() && divaviv::is_field_space(taken.front()))
                taken.remove_prefix(1);
            bool negative = !taken.empty() && taken.front() == '-';
            if (!taken.empty() && (taken.front() == '+' || taken.front() == '-'))
                taken.remove_prefix(1);
            double expected = 0;
            auto [end, error] = std::from_chars(taken.data(), taken.data() + taken.size(), expected);
            FUZZ_CHECK(end == taken.data() + taken.size());
            if (error == std::errc::result_out_of_range)
                expected = 0;  // underflow; overflow is never accepted
            else
                FUZZ_CHECK(error == std::errc());
            FUZZ_CHECK(value == (negative ? -expected : expected));
        }
        FUZZ_CHECK(cursor.position > before && cursor.position <= text.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string line(reinterpret_cast<const char*>(data), size);
    check_numbers(line);
    FUZZ_CHECK(testing_support::compare_record_paths(line).empty());

    divaviv::station_record record{"old", "old", 1, 2.0, 3.0, 4};
    testing_support::split_record(line, record);
    FUZZ_CHECK(line.size() == size);
    FUZZ_CHECK(within(record.tag, line) && within(record.name, line));
    for (char c : record.tag)
        FUZZ_CHECK(!divaviv::is_field_space(c) && c != ':' && c != ';');
    for (char c : record.name)
        FUZZ_CHECK(c != '@' && c != ':' && c != ';' && c != '\t');
    FUZZ_CHECK(std::isfinite(record.latitude) && std::isfinite(record.longitude));
    if (record.tag.empty())
        FUZZ_CHECK(record.name.empty() && record.cq_zone == 1 && record.itu_zone == 4);
    return 0;
}
