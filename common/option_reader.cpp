// SPDX-License-Identifier: MIT
#include "option_reader.h"

namespace common {

read_command_line read_options(const std::vector<command_argument_text>& arguments,
                               const std::vector<option_entry>& table, std::string_view error_prefix)
{
    read_command_line line;
    bool options_ended = false, help = false, version = false;
    for (std::size_t next = 0; next < arguments.size();) {
        const command_argument_text& argument = arguments[next];
        const std::size_t index = next++;
        const std::string_view text = argument.text;
        // A lone "-" fails the size test and is a name; "/?" has no dash and gets in through
        // is_help_option.
        const bool is_option = !options_ended && !argument.literal &&
                               ((text.size() > 1 && text[0] == '-') || is_help_option(text));
        if (!is_option) {
            line.names.push_back(index);
            continue;
        }
        if (text == "--") {
            options_ended = true;
            continue;
        }
        std::string_view name = text;
        const std::size_t equals = text.find('=');
        // Split at the first '=': "--map=a=b" gives the value "a=b". A single-dash argument is
        // looked up whole.
        const bool attached = text.starts_with("--") && equals != std::string_view::npos;
        if (attached)
            name = text.substr(0, equals);
        // Noted without returning, so that errors further along the line are still found.
        // "--help=x" is not caught here and goes to the table.
        if (!attached && (is_help_option(name) || name == "--version")) {
            (name == "--version" ? version : help) = true;
            continue;
        }
        std::size_t option = 0;
        while (option < table.size() && table[option].name != name)
            ++option;
        // A null missing_value marks a flag, which refuses an attached value.
        if (option == table.size() || (attached && !table[option].missing_value)) {
            line.error = std::string(error_prefix) + "unbekannte Option " + std::string(text) + "\n";
            return line;
        }
        std::string_view value;
        if (table[option].missing_value) {
            // Taking the next argument moves `next` past it, so it is not read again as a name.
            if (attached)
                value = text.substr(equals + 1);
            else if (next < arguments.size() &&
                     (!arguments[next].text.starts_with("-") || arguments[next].text == "-"))
                value = arguments[next++].text;
            // "--map=" and an empty next argument count as missing too.
            if (value.empty()) {
                line.error = table[option].missing_value;
                return line;
            }
        }
        line.options.push_back({option, value});
    }
    // Help wins when both were given.
    line.what = help ? read_command_line::request::help
                     : version ? read_command_line::request::version : read_command_line::request::run;
    return line;
}

}  // namespace common
