// SPDX-License-Identifier: MIT
// Warnings about record lines whose numbers were not read as written,
// gathered during the run and written after it, so that they never come
// between the counts of the progress line.
#pragma once

#include "station_list.h"
#include "text_writer.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace divaviv {

class line_warnings {
public:
    static constexpr std::size_t lines_shown = 20;

    // `line` counts the list's line feeds, from 1 for the header.
    void note(std::int64_t line, const field_report& report)
    {
        if (!report.any())
            return;
        if (shown_.size() < lines_shown)
            shown_.push_back({line, report});
        else
            ++more_;
    }

    // "Warnung: LIST Zeile N: FIELD ..." for each field of the first lines,
    // and how many more lines there were.
    void write(common::text_writer& out, std::string_view list_name) const;

    // Lines noted, shown or not.
    std::int64_t lines() const { return static_cast<std::int64_t>(shown_.size()) + more_; }

private:
    struct noted {
        std::int64_t line;
        field_report report;
    };
    std::vector<noted> shown_;
    std::int64_t more_ = 0;
};

}  // namespace divaviv
