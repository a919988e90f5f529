// SPDX-License-Identifier: MIT
// On Windows the program gets the raw command line and splits it itself.
#include "command_line.h"

#include <windows.h>

namespace sizefix {

std::vector<command_argument> program_arguments(int, char**)
{
    std::vector<command_argument> arguments = split_command_line(GetCommandLineA());
    if (!arguments.empty())
        arguments.erase(arguments.begin());  // the program's own name
    return arguments;
}

}  // namespace sizefix
