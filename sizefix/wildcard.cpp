// SPDX-License-Identifier: MIT
#include "wildcard.h"

namespace sizefix {

bool wildcard_match(std::string_view pattern, std::string_view name)
{
    // Greedy with one backtrack point: the last '*' seen. Linear in practice,
    // and never recursive, whatever the pattern.
    std::size_t p = 0, n = 0;
    std::size_t star = std::string_view::npos, star_name = 0;
    while (n < name.size()) {
        // Tested before the literal comparison, so a '*' in the pattern is a wildcard even where
        // the name holds a '*' too.
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_name = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            // The last '*' takes one more character and the rest is tried again: for "a*bc" and
            // "abbc", 'c' fails on the second 'b', and the retry from there matches.
            p = star + 1;
            n = ++star_name;
        } else {
            return false;
        }
    }
    // With the name used up, only stars can still match: "ab*" accepts "ab", "ab?" does not.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

}  // namespace sizefix
