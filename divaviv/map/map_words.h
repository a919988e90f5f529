// SPDX-License-Identifier: MIT
// The map's own words, in one table of its two languages, so that every new
// row of the legend is written in both at once. A "{}" stands for a value,
// filled in order by map_words(language, word, values).
#pragma once

#include "map_locale.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace divaviv {

enum class map_word {
    subtitle,            // under the title: the projection and its units
    unit_km,             // the distance unit in the subtitle
    unit_miles,
    station, stations,   // counted in the legend
    dot_with_tag,
    suspect_stations,
    beyond_rim,
    tag, tags,
    without_room,
    listed_under_map,
    dots_without_tags,
    rings_every,
    rim_antipode, rim_at,
    land_source,
    list_heading,
    list_more,
    tooltip_suspect,
    east_letter,         // after a longitude east of Greenwich: "13.38O"
    night, twilight, terminator_at, subsolar,
    grid_fields, grid_squares,
    scale,
    // A log's stations: each status in its tooltip, the counts of each in
    // the legend, and what placed them.
    tooltip_confirmed, tooltip_worked, tooltip_needed,
    status_counts, needed_count,
    own_position_stations, log_entities, award_entities, award_dxcc_entities,
    count_of_words
};

struct map_wording {
    std::string_view german, english;
};

// The word as the table has it.
std::string_view map_words(map_language language, map_word word);

// The word with each "{}" replaced by the next of `values`.
std::string map_words(map_language language, map_word word, std::initializer_list<std::string_view> values);

}  // namespace divaviv
