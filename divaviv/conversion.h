// SPDX-License-Identifier: MIT
// The record lines of a station list, converted one by one: read, split,
// distance and bearing from the own position, then handed to a sink. The
// program runs this loop, and the benchmark measures this very loop.
#pragma once

#include "geometry.h"
#include "station_list.h"
#include "text_reader.h"

#include <cstdint>

namespace divaviv {

struct converted_record {
    std::int64_t line;  // counted by line feeds, from 1 for the header
    const station_record& record;
    field_report report;
    latitude_terms latitude;  // of the record's latitude, for a map
    great_circle_course course;
    course_terms terms{};     // of the course, for a map
};

class record_sink {
public:
    virtual ~record_sink() = default;
    // False stops the conversion (the result could not be written).
    virtual bool take(const converted_record& converted) = 0;
};

// Converts every record line from the list's current position to its end,
// or until the sink stops it; lines that are no record lines are passed over.
void convert_records(common::text_reader& list, const locator_position& own, record_sink& sink);

}  // namespace divaviv
