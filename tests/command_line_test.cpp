// SPDX-License-Identifier: MIT
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sizefix {
namespace {

// Checks how split_command_line cuts one raw line into arguments and which of them wants_expansion
// picks for wildcard expansion. Each line of a table is split, and the actual and expected
// arguments are turned into strings by the two describe overloads and compared in order. Arguments
// that arrive already separated go through plain_argument instead.
struct expected_argument {
    std::string text;
    bool quoted;
    bool expand;
};

// The expand part is computed by wants_expansion here, so comparing descriptions tests that rule
// too. The wording must match the overload below, or equal arguments would compare unequal.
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
    // A closing quote ends an argument even without a space: "ab"cd gives a quoted ab and an
    // unquoted cd. A quote inside a word ends it as well, but what follows stays unquoted, so the
    // cd* of ab"cd* is still expanded.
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
        // Stops on a wrong count, because the loop below uses the actual positions to index the
        // expected list.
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
    // The star alone would ask for expansion; the backslash-quote before it rules that out.
    EXPECT_FALSE(wants_expansion(plain_argument("m\\\"*.mai")));
    EXPECT_EQ(plain_argument("\"quoted\"").text, "\"quoted\"");  // the shell's quotes are gone already
}

}  // namespace
}  // namespace sizefix
