// SPDX-License-Identifier: MIT
#include "wildcard.h"

#include <gtest/gtest.h>

namespace sizefix {
namespace {

struct match_case {
    const char* pattern;
    const char* name;
    bool matches;
};

// The pattern must cover the whole name, so "*.mai" rejects "box.mail"; letter case counts, and
// square brackets are ordinary characters.
TEST(WildcardMatch, StarIsAnyRunAndQuestionMarkOneCharacter)
{
    // The pattern with five stars can't match a name without a "b", and a matcher that retried
    // every split would take extremely long to find that out.
    const match_case cases[] = {
        {"*", "", true},           {"*", "abc", true},        {"*.mai", "box.mai", true},
        {"*.mai", "box.MAI", false}, {"*.mai", "box.mail", false}, {"?", "", false},
        {"?", "a", true},          {"??", "a", false},        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false}, {"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
        {"m?il.*", "mail.mai", true}, {"[ab]", "a", false},   {"[ab]", "[ab]", true},
        {"x**y", "xy", true},      {"", "", true},            {"", "a", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.name);
        EXPECT_EQ(wildcard_match(c.pattern, c.name), c.matches);
    }
}

}  // namespace
}  // namespace sizefix
