// SPDX-License-Identifier: MIT
// The command line of a run: options anywhere before "--", then names.
#pragma once

#include "map_locale.h"
#include "paper_page.h"
#include "utc_time.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace divaviv {

struct run_options {
    enum class task { convert, import, help, version };
    task what = task::convert;
    std::optional<std::string> map_name;
    std::optional<double> map_radius_km;  // kilometres; none: out to the antipode
    std::optional<std::string> map_title;
    std::optional<utc_seconds> map_time;  // the night side at that moment
    bool map_grid = false;                // the locator grid
    std::optional<paper> map_paper;       // the page to print on
    distance_unit map_unit = distance_unit::kilometres;
    bool strict = false;
    // --import: where the entities of a log's calls come from, where the
    // list goes, and which QSOs count.
    std::optional<std::string> country_file;
    std::optional<std::string> output;      // none: standard output
    std::optional<std::string> needed_log;  // the entities that this log still needs
    std::vector<std::string> bands, modes;  // each given, any of them; none: any
    bool confirmed = false;
    std::vector<std::string_view> names;  // in order; views into the arguments
    // Not empty when the command line cannot be used: the message for it.
    std::string error;
};

// The command line read by the rules both programs share (option_reader.h);
// `now` is the moment "--time now" names.
run_options parse_run_options(const std::vector<std::string_view>& arguments, utc_seconds now);

}  // namespace divaviv
