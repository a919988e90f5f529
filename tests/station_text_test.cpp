// SPDX-License-Identifier: MIT
// A list's text as the map shows it: UTF-8 kept, anything else read as
// Windows-1252, as older Windows loggers write their lists and logs, and
// every character the label font cannot measure shown as '?'.
#include "label_font.h"
#include "station_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StationText, ReadsUtf8AsUtf8AndEverythingElseAsWindows1252)
{
    const struct {
        const char* what;
        std::string text;
        std::string utf8;
    } cases[] = {
        {"ASCII", "DL1ABC", "DL1ABC"},
        {"UTF-8", "M\xC3\xBCnchen", "M\xC3\xBCnchen"},
        {"Latin-1", "M\xFCnchen", "M\xC3\xBCnchen"},
        {"Windows-1252's own", "\x80 \x8A\x9A \x93\x94 \x96\x97 \x9F",
         "\xE2\x82\xAC \xC5\xA0\xC5\xA1 \xE2\x80\x9C\xE2\x80\x9D \xE2\x80\x93\xE2\x80\x94 \xC5\xB8"},
        {"undefined in Windows-1252", "a\x81\x8D\x8F\x90\x9D" "b", "a?????b"},
        {"one byte spoils UTF-8 for the whole field", "\xC3\xBC\xFC", "\xC3\x83\xC2\xBC\xC3\xBC"},
        {"any UTF-8 character", "\xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x93\xA1", "\xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x93\xA1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(divaviv::station_text_as_utf8(c.text), c.utf8);
    }
}

// A label holds only what the label font measures as it is drawn.
TEST(StationText, ALabelHoldsTheCharactersTheLabelFontHas)
{
    const struct {
        const char* what;
        std::string text;
        std::size_t most;
        std::string shown;
    } cases[] = {
        {"Latin-1", "K\xF6ln", 24, "K\xC3\xB6ln"},
        {"Latin Extended-A in UTF-8", "\xC5\x81\xC3\xB3\x64\xC5\xBA", 24, "\xC5\x81\xC3\xB3\x64\xC5\xBA"},
        {"characters the font cannot measure", "\xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x93\xA1", 24, "?? ?"},
        {"controls", "a\x01\tb\x7F", 24, "a??b?"},
        {"C1 controls in UTF-8", "a\xC2\x85" "b", 24, "a?b"},
        {"cut by characters, not bytes", "\xE4\xF6\xFC\xDF", 3, "\xC3\xA4\xC3\xB6\xC3\xBC"},
        {"cut UTF-8", "\xC3\xA4\xC3\xB6\xC3\xBC", 2, "\xC3\xA4\xC3\xB6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(divaviv::label_text(c.text, c.most), c.shown);
    }
}

// München is measured by its own letters: 'ü' is no '?' and no two bytes.
TEST(StationText, TheLabelFontMeasuresTheCharactersShown)
{
    using divaviv::label_typeface;
    // 'ü' has the advance of 'u' in both faces (DejaVu Sans 1298, Liberation
    // Sans 1139 of 2048 an em), '?' one of its own.
    const std::string shown = divaviv::label_text("M\xFCnchen", 24);
    for (label_typeface face : {label_typeface::dejavu_sans, label_typeface::liberation_sans}) {
        EXPECT_DOUBLE_EQ(divaviv::label_text_width(shown, 2048, face),
                         divaviv::label_text_width("Munchen", 2048, face));
        EXPECT_LT(divaviv::label_text_width("M?nchen", 2048, face) + 1,
                  divaviv::label_text_width("M??nchen", 2048, face));
    }
    // The accent reaches above the letters without one.
    EXPECT_GT(divaviv::label_ink_extent("\xC3\x9C", 2048).above, divaviv::label_ink_extent("U", 2048).above);
    EXPECT_TRUE(divaviv::label_font_has(U'\u00FC'));
    EXPECT_FALSE(divaviv::label_font_has(U'\u6771'));
    EXPECT_FALSE(divaviv::label_font_has(U'\u0085'));
}

}  // namespace
