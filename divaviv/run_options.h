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
    std::vector<std::string_view> names;  // in order; views into the arguments
    // Not empty when the command line cannot be used: the message for it.
    std::string error;
};

// Every argument that begins with '-' before a "--" is an option (a lone
// '-' is a name); an option's value is the next argument, or follows '='.
run_options parse_run_options(const std::vector<std::string_view>& arguments);

}  // namespace divaviv
