// SPDX-License-Identifier: MIT
// The label font's measures: advance widths of both faces with the kerning
// that widens, and the ink with its margin. (map_render_test holds them
// against what the renderers draw.)
#include "label_font.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(LabelFont, MeasuresTheWiderOfBothFacesWithKerningThatWidens)
{
    using divaviv::label_typeface;
    // Font units (2048 an em) of DejaVu Sans: A 1401, W 2025, J 604, '?' 1087,
    // the pair AA kerned 57 apart; of Liberation Sans: A 1366, W 1933, J 1024,
    // '?' 1139, no pair kerned apart.
    struct width_case {
        const char* text;
        double dejavu, liberation;
    };
    const width_case cases[] = {
        {"", 0, 0},
        {"A", 1401, 1366},
        {"WA", 2025 + 1401, 1933 + 1366},
        {"AA", 1401 + 57 + 1401, 2 * 1366},
        {"JJ", 2 * 604, 2 * 1024},
        {"\xC4" "A", 1087 + 1401, 1139 + 1366},  // any byte outside printable ASCII is drawn as '?'
        {"\x7F", 1087, 1139},
    };
    for (const width_case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(divaviv::label_text_width(c.text, 2048, label_typeface::dejavu_sans), c.dejavu);
        EXPECT_DOUBLE_EQ(divaviv::label_text_width(c.text, 2048, label_typeface::liberation_sans), c.liberation);
        EXPECT_DOUBLE_EQ(divaviv::label_text_width(c.text, 2048), std::max(c.dejavu, c.liberation));
    }
    EXPECT_DOUBLE_EQ(divaviv::label_text_width("AW", 90), (1401 + 2025) * 90 / 2048.0);

    // Ink: 'A' from 16 to 1384, 0 to 1493 in DejaVu Sans, from 4 to 1362,
    // 0 to 1409 in Liberation Sans: the union, with the margin round it.
    const double m = divaviv::label_ink_margin * 2048;
    auto a = divaviv::label_ink_extent("A", 2048);
    EXPECT_DOUBLE_EQ(a.left, 4 - m);
    EXPECT_DOUBLE_EQ(a.right, 1384 + m);
    EXPECT_DOUBLE_EQ(a.above, 1493 + m);
    EXPECT_DOUBLE_EQ(a.below, m);
    // "AJ": J starts at 1401 or 1366 and reaches to 1401 + 403 or 1366 + 872.
    auto aj = divaviv::label_ink_extent("AJ", 2048);
    EXPECT_DOUBLE_EQ(aj.right, 1366 + 872 + m);
    EXPECT_DOUBLE_EQ(aj.below, 410 + m);
    // 'j' reaches back over the start and down.
    auto j = divaviv::label_ink_extent("j", 2048);
    EXPECT_DOUBLE_EQ(j.left, -50 - m);
    EXPECT_DOUBLE_EQ(j.below, 426 + m);
    auto blank = divaviv::label_ink_extent("  ", 2048);
    EXPECT_DOUBLE_EQ(blank.right - blank.left, 2 * m);
}

}  // namespace
