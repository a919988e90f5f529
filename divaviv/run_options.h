// SPDX-License-Identifier: MIT
// The command line of a run: options anywhere before "--", then names.
#pragma once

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

// The command line read by the rules both programs share (option_reader.h).
run_options parse_run_options(const std::vector<std::string_view>& arguments);

}  // namespace divaviv
