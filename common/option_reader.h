// SPDX-License-Identifier: MIT
// The one way both programs read their command lines, each with a table of
// its own options:
// - every argument that begins with '-' before a "--" is an option (a lone
//   '-' is a name), wherever it stands among the names;
// - an option's value follows '=' or is the next argument; a next argument
//   that begins with '-' is the next option, not a value (./-name reaches
//   such a file), but a lone '-' is a value (standard output, say);
// - "--help" and "-h" ("/?" on Windows) and "--version" are understood
//   anywhere, and win over the task the rest of the line asks for;
// - an unknown option, a value missing or one given to an option that takes
//   none is an error, even beside a help option, and the program touches no
//   file (exit status 2).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// "--help" or "-h", and "/?" on Windows.
bool is_help_option(std::string_view argument);

struct option_entry {
    std::string_view name;                // as typed: "--map"
    const char* missing_value = nullptr;  // the message when its value is missing; null: a flag
};

struct command_argument_text {
    std::string_view text;
    // Never an option: sizefix's quoted arguments, from the command line it
    // splits itself on Windows by the DOS rules.
    bool literal = false;
};

struct read_command_line {
    enum class request { run, help, version };
    request what = request::run;
    struct given_option {
        std::size_t option;      // index into the table
        std::string_view value;  // empty for a flag
    };
    std::vector<given_option> options;  // in the order given
    std::vector<std::size_t> names;     // indices of the arguments that are names, in order
    std::string error;                  // not empty: the message, ending in a line feed
};

// `error_prefix` starts every message ("Error: ", "Fehler: ").
read_command_line read_options(const std::vector<command_argument_text>& arguments,
                               const std::vector<option_entry>& table, std::string_view error_prefix);

}  // namespace common
