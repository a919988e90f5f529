// SPDX-License-Identifier: MIT
#include "command_line.h"

namespace sizefix {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A backslash-quote at `i` stands for one double quote: takes it into the
// argument and moves past it.
bool take_escaped_quote(std::string_view line, std::size_t& i, command_argument& argument)
{
    if (line[i] != '\\' || i + 1 >= line.size() || line[i + 1] != '"')
        return false;
    argument.text += '"';
    argument.has_escaped_quote = true;
    i += 2;
    return true;
}

}  // namespace

std::vector<command_argument> split_command_line(std::string_view line)
{
    std::vector<command_argument> arguments;
    std::size_t i = 0;
    // Set when a double quote ended an unquoted argument: what follows it
    // starts a new argument that is unquoted whatever its first character.
    bool force_unquoted = false;
    for (;;) {
        if (!force_unquoted)
            while (i < line.size() && is_blank(line[i]))
                ++i;
        if (i == line.size())
            break;
        command_argument argument;
        if (line[i] == '"' && !force_unquoted) {
            argument.quoted = true;
            ++i;
            while (i < line.size()) {
                if (take_escaped_quote(line, i, argument)) {
                    continue;
                } else if (line[i] == '"') {
                    ++i;
                    break;
                } else {
                    argument.text += line[i++];
                }
            }
            arguments.push_back(std::move(argument));
            continue;
        }
        force_unquoted = false;
        while (i < line.size() && !is_blank(line[i])) {
            if (take_escaped_quote(line, i, argument)) {
                continue;
            } else if (line[i] == '"') {
                ++i;
                force_unquoted = i < line.size() && !is_blank(line[i]);
                break;
            } else {
                argument.text += line[i++];
            }
        }
        if (!argument.text.empty() || argument.has_escaped_quote)
            arguments.push_back(std::move(argument));
    }
    return arguments;
}

command_argument plain_argument(std::string_view text)
{
    command_argument argument;
    argument.text = text;
    argument.has_escaped_quote = text.find("\\\"") != std::string_view::npos;
    return argument;
}

bool wants_expansion(const command_argument& argument)
{
    return !argument.quoted && !argument.has_escaped_quote &&
           argument.text.find_first_of("*?") != std::string::npos;
}

}  // namespace sizefix
