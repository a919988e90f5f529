// SPDX-License-Identifier: MIT
// The shared rules of text: what counts as a UTF-8 character, what is
// trimmed, case folding that leaves everything beyond ASCII alone, and
// numbers rounded as printf rounds them.
#include "text_basics.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <string_view>

namespace {

TEST(TextBasics, TakesOnlyWellFormedUtf8AsACharacter)
{
    const struct {
        std::string bytes;
        std::size_t length;
        std::uint32_t code_point;
    } cases[] = {
        {"A", 1, 'A'},
        {"\x7F", 1, 0x7F},
        {"\xC3\xB6x", 2, 0xF6},              // ö, and a byte after it
        {"\xE2\x82\xAC", 3, 0x20AC},         // €
        {"\xF0\x9F\x93\xA1", 4, 0x1F4E1},    // satellite antenna
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},   // the last code point
        {"\xC0\xAF", 0, 0},                  // overlong '/'
        {"\xC1\xBF", 0, 0},                  // overlong
        {"\xE0\x80\xAF", 0, 0},              // overlong
        {"\xF0\x8F\xBF\xBF", 0, 0},          // overlong
        {"\xED\xA0\x80", 0, 0},              // a surrogate
        {"\xF4\x90\x80\x80", 0, 0},          // beyond U+10FFFF
        {"\xF5\x80\x80\x80", 0, 0},
        {"\x80", 0, 0},                      // a continuation byte alone
        {"\xC3", 0, 0},                      // cut short
        {"\xE2\x82", 0, 0},
        {"\xC3(", 0, 0},                     // no continuation
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        const common::utf8_character got = common::first_utf8_character(c.bytes);
        EXPECT_EQ(got.length, c.length) << testing::PrintToString(c.bytes);
        EXPECT_EQ(got.code_point, c.code_point) << testing::PrintToString(c.bytes);
    }
}

TEST(TextBasics, CutsUtf8OnlyBetweenCharacters)
{
    EXPECT_EQ(common::cut_utf8("M\xC3\xBCnchen", 2), "M");
    EXPECT_EQ(common::cut_utf8("M\xC3\xBCnchen", 3), "M\xC3\xBC");
    EXPECT_EQ(common::cut_utf8("abc", 5), "abc");
    EXPECT_EQ(common::cut_utf8("\xE2\x82\xAC", 2), "");
}

TEST(TextBasics, TrimsBlanksAndControlBytesAndFoldsOnlyAsciiCase)
{
    EXPECT_EQ(common::trimmed(" \t\r\n DL1ABC \x7F\x01"), "DL1ABC");
    EXPECT_EQ(common::trimmed("a b"), "a b");
    EXPECT_EQ(common::trimmed(" \t "), "");
    EXPECT_EQ(common::upper_cased("dl1abc/p \xC3\xB6"), "DL1ABC/P \xC3\xB6");
    EXPECT_TRUE(common::equal_ignoring_case("GridSquare", "GRIDSQUARE"));
    EXPECT_FALSE(common::equal_ignoring_case("GRID", "GRIDSQUARE"));
    EXPECT_FALSE(common::equal_ignoring_case("\xC3\xB6", "\xC3\x96"));  // ö and Ö: beyond ASCII
}

TEST(TextBasics, RoundsFixedDecimalsAsPrintfDoes)
{
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {8.625, 2, "8.62"},  // an exact half goes to the even digit
        {8.635, 2, "8.63"},  // stored a little below the half
        {-56.2083333, 2, "-56.21"},
        {-0.001, 2, "-0.00"},
        {0, 4, "0.0000"},
        {179.99995, 4, "180.0000"},
        {-33.85, 4, "-33.8500"},
    };
    for (const auto& c : cases) {
        char expected[512];
        std::snprintf(expected, sizeof expected, "%.*f", c.decimals, c.value);
        EXPECT_EQ(common::fixed_point(c.value, c.decimals), expected) << c.value;
        EXPECT_EQ(common::fixed_point(c.value, c.decimals), c.text) << c.value;
    }
    char largest[512];
    std::snprintf(largest, sizeof largest, "%.2f", -1.7976931348623157e308);
    EXPECT_EQ(common::fixed_point(-1.7976931348623157e308, 2), largest);
}

}  // namespace
