// SPDX-License-Identifier: MIT
#include "option_reader.h"

namespace common {

// Matches the whole argument, case included: "-H" is not help.
bool is_help_option(std::string_view argument)
{
    return argument == "--help" || argument == "-h" || argument == "/?";
}

}  // namespace common
