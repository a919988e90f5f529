// SPDX-License-Identifier: MIT
// On Windows the program gets the raw command line and splits it itself,
// from its UTF-16 form, so that every name typed arrives as UTF-8.
#include "command_line.h"

#include "wide_text.h"

#include <windows.h>

namespace sizefix {

std::vector<command_argument> program_arguments(int, char**)
{
    std::vector<command_argument> arguments = split_command_line(common::to_utf8(::GetCommandLineW()));
    if (!arguments.empty())
        arguments.erase(arguments.begin());  // the program's own name
    return arguments;
}

}  // namespace sizefix
