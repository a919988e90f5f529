// SPDX-License-Identifier: MIT
// Options that every program of the pair takes.
#pragma once

#include <string_view>

namespace common {

// "--help" or "-h", and "/?" on Windows.
bool is_help_option(std::string_view argument);

}  // namespace common
