// SPDX-License-Identifier: MIT
#include "conversion.h"

#include <string_view>

namespace divaviv {

void convert_records(common::text_reader& list, const locator_position& own, record_sink& sink)
{
    const great_circle_origin origin = make_origin(own.latitude, own.longitude);
    station_record record;
    record_parser parser;
    for (std::string_view line;;) {
        const std::int64_t line_number = list.line_feeds() + 1;
        if (!list.next_line_view(line))
            return;
        // A line is text: whatever follows a NUL byte in it is not part of it.
        line = line.substr(0, line.find('\0'));
        if (!is_record_line(line))
            continue;
        const field_report report = parser.parse(line, record);
        const latitude_terms latitude = latitude_terms_of(record.latitude);
        course_terms terms;
        const great_circle_course course = course_to(origin, record.latitude, record.longitude, latitude, &terms);
        if (!sink.take({line_number, record, report, latitude, course, terms}))
            return;
    }
}

}  // namespace divaviv
