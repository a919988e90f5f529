// SPDX-License-Identifier: MIT
// On POSIX the shell has split the command line already.
#include "command_line.h"

namespace sizefix {

std::vector<command_argument> program_arguments(int argc, char** argv)
{
    std::vector<command_argument> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(plain_argument(argv[i]));
    return arguments;
}

}  // namespace sizefix
