// SPDX-License-Identifier: MIT
// The command-line splitter and the wildcard matcher. The matcher is held
// against a plain dynamic-programming match.
#include "command_line.h"
#include "fuzz_check.h"
#include "wildcard.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

bool reference_match(std::string_view pattern, std::string_view name)
{
    // matches[j]: the pattern so far matches the first j characters of name.
    std::vector<char> matches(name.size() + 1, 0);
    matches[0] = 1;
    for (char p : pattern) {
        std::vector<char> next(name.size() + 1, 0);
        for (std::size_t j = 0; j <= name.size(); ++j) {
            if (p == '*')
                next[j] = matches[j] || (j > 0 && next[j - 1]);
            else if (j > 0)
                next[j] = matches[j - 1] && (p == '?' || p == name[j - 1]);
        }
        matches.swap(next);
    }
    return matches[name.size()] != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);

    std::vector<sizefix::command_argument> arguments = sizefix::split_command_line(text);
    FUZZ_CHECK(arguments.size() <= size);
    std::size_t total = 0;
    for (const auto& argument : arguments) {
        total += argument.text.size();
        if (!argument.quoted) {
            FUZZ_CHECK(!argument.text.empty());
            FUZZ_CHECK(argument.text.find_first_of(" \t") == std::string::npos);
        }
        if (argument.quoted || argument.has_escaped_quote)
            FUZZ_CHECK(!sizefix::wants_expansion(argument));
        if (!argument.has_escaped_quote)
            FUZZ_CHECK(argument.text.find('"') == std::string::npos);
    }
    FUZZ_CHECK(total <= size);

    // Pattern and name on either side of the first NUL; short, so the
    // reference stays quick.
    std::size_t split = text.find('\0');
    if (split != std::string_view::npos && size < 200) {
        std::string_view pattern = text.substr(0, split), name = text.substr(split + 1);
        FUZZ_CHECK(sizefix::wildcard_match(pattern, name) == reference_match(pattern, name));
    }
    return 0;
}
