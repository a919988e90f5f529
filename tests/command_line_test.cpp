// SPDX-License-Identifier: MIT
#include "command_line.h"
#include "file_descriptor.h"
#include "wildcard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sizefix {
namespace {

struct expected_argument {
    std::string text;
    bool quoted;
    bool expand;
};

std::string describe(const command_argument& a)
{
    return "{\"" + a.text + "\", quoted " + std::to_string(a.quoted) + ", expand " +
           std::to_string(wants_expansion(a)) + "}";
}

std::string describe(const expected_argument& a)
{
    return "{\"" + a.text + "\", quoted " + std::to_string(a.quoted) + ", expand " +
           std::to_string(a.expand) + "}";
}

struct split_case {
    const char* line;
    std::vector<expected_argument> arguments;
};

TEST(SplitCommandLine, FollowsTheDosQuotingRules)
{
    const split_case cases[] = {
        {"", {}},
        {" \t ", {}},
        {"a.mai  b.mai\tc.mai", {{"a.mai", false, false}, {"b.mai", false, false}, {"c.mai", false, false}}},
        {"*.mai", {{"*.mai", false, true}}},
        {"mail\\?.mai", {{"mail\\?.mai", false, true}}},  // a backslash stands for itself
        {"\"my mail.mai\" x", {{"my mail.mai", true, false}, {"x", false, false}}},
        {"\"*.mai\"", {{"*.mai", true, false}}},  // quoted: never expanded
        {"\"\"", {{"", true, false}}},
        {"a \"\" b", {{"a", false, false}, {"", true, false}, {"b", false, false}}},
        {"\"open to the end", {{"open to the end", true, false}}},
        {"\"ab\"cd", {{"ab", true, false}, {"cd", false, false}}},
        {"\"ab\"\"cd\"", {{"ab", true, false}, {"cd", true, false}}},
        {"\"a\\\"b\" c", {{"a\"b", true, false}, {"c", false, false}}},
        {"a\\\"b", {{"a\"b", false, false}}},
        {"*\\\".mai", {{"*\".mai", false, false}}},  // backslash-quote: not expanded
        {"ab\"cd", {{"ab", false, false}, {"cd", false, false}}},
        {"ab\"cd*", {{"ab", false, false}, {"cd*", false, true}}},
        {"ab\"\"cd", {{"ab", false, false}, {"cd", false, false}}},
        {"ab\" cd", {{"ab", false, false}, {"cd", false, false}}},
        {"ab\"", {{"ab", false, false}}},
        {"C:\\MAIL\\*.MAI", {{"C:\\MAIL\\*.MAI", false, true}}},
        {"\"trailing\\\\\"", {{"trailing\\\"", true, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<command_argument> arguments = split_command_line(c.line);
        ASSERT_EQ(arguments.size(), c.arguments.size());
        for (std::size_t i = 0; i < arguments.size(); ++i)
            EXPECT_EQ(describe(arguments[i]), describe(c.arguments[i]));
    }
}

TEST(PlainArgument, IsExpandedUnlessItHoldsABackslashQuote)
{
    EXPECT_TRUE(wants_expansion(plain_argument("mail/*.mai")));
    EXPECT_TRUE(wants_expansion(plain_argument("m?.mai")));
    EXPECT_FALSE(wants_expansion(plain_argument("m.mai")));
    EXPECT_FALSE(wants_expansion(plain_argument("m\\\"*.mai")));
    EXPECT_EQ(plain_argument("\"quoted\"").text, "\"quoted\"");  // the shell's quotes are gone already
}

struct match_case {
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(WildcardMatch, StarIsAnyRunAndQuestionMarkOneCharacter)
{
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

TEST(DirectoryPart, EndsAtTheLastSeparator)
{
    // Whatever this platform's separators are, the part ends after the last one.
    for (int c = 1; c < 256; ++c) {
        const std::string name(1, static_cast<char>(c));
        SCOPED_TRACE(c);
        std::size_t expected = common::is_path_separator(static_cast<char>(c)) ? 4 : 0;
        EXPECT_EQ(common::directory_part_length("a" + name + "b" + name + "*.mai"), expected);
    }
    EXPECT_TRUE(common::is_path_separator('/'));
    EXPECT_EQ(common::directory_part_length(""), 0u);
}

}  // namespace
}  // namespace sizefix
