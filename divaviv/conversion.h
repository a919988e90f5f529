// SPDX-License-Identifier: MIT
// The record lines of a station list, converted one by one: read, split,
// distance and bearing from the own position, then handed to a sink. The
// program runs this loop, and the benchmark measures this very loop.
#pragma once

#include "geometry.h"
#include "line_warnings.h"
#include "progress_counter.h"
#include "station_list.h"
#include "station_map.h"
#include "text_reader.h"
#include "text_writer.h"

#include <cstdint>

namespace divaviv {

struct converted_record {
    std::int64_t line;  // counted by line feeds, from 1 for the header
    const station_record& record;
    field_report report;
    great_circle_course course;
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

// What the program makes of each converted record: its result line, the
// count on the console, the warnings about its numbers, and its dot on the
// map when there is one.
class result_output final : public record_sink {
public:
    result_output(common::text_writer& result, progress_counter& counter, line_warnings& warnings,
                  station_map* chart)
        : result_(result), counter_(counter), warnings_(warnings), chart_(chart)
    {
    }
    bool take(const converted_record& converted) override;

private:
    common::text_writer& result_;
    progress_counter& counter_;
    line_warnings& warnings_;
    station_map* chart_;
};

}  // namespace divaviv
