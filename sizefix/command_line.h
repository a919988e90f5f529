// SPDX-License-Identifier: MIT
// Splitting a raw command line into arguments, the DOS way: blanks and tabs
// separate; an argument that starts with a double quote runs to the next
// double quote not preceded by a backslash (and is never wildcard-expanded);
// a backslash-quote stands for a double quote; a double quote inside an
// unquoted argument ends it. Where a shell has split the line already (on
// POSIX) each argv element is taken as it stands instead.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sizefix {

struct command_argument {
    std::string text;
    bool quoted = false;
    bool has_escaped_quote = false;  // held a backslash-quote pair
};

std::vector<command_argument> split_command_line(std::string_view line);

// The argument as a POSIX argv element: never quoted, its text as given.
command_argument plain_argument(std::string_view text);

// An unquoted argument with '*' or '?' and no backslash-quote pair.
bool wants_expansion(const command_argument& argument);

// The program's arguments, without its name: on POSIX each argv element as
// it stands; on Windows the raw command line split by the rules above.
std::vector<command_argument> program_arguments(int argc, char** argv);

}  // namespace sizefix
