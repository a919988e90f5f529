// SPDX-License-Identifier: MIT
#include "label_font.h"

#include "label_font_table.h"

#include <algorithm>

namespace divaviv {

// Measures label text from a table of glyph metrics in font units, scaled to the font size. Both
// measurements walk the bytes alike, adding pair widenings and advances; one gives the pen's whole
// travel, the other the box around the ink.
const double label_font_ascent = static_cast<double>(label_font_ascent_units) / label_font_units_per_em;
const double label_font_descent = static_cast<double>(label_font_descent_units) / label_font_units_per_em;

namespace {

// The byte as the map draws it.
char shown(char c) { return c >= 0x20 && c < 0x7F ? c : '?'; }

// Bytes outside 0x20 to 0x7E count as '?', which keeps the index within 0 to 94; a two-byte UTF-8
// character thus measures as two '?'.
const label_glyph& glyph(char c) { return label_font_glyphs[shown(c) - 0x20]; }

int widening(char first, char second)
{
    first = shown(first);
    second = shown(second);
    for (int i = 0; i < label_font_widening_count; ++i)
        if (label_font_widening[i].first == first && label_font_widening[i].second == second)
            return label_font_widening[i].widening;
    return 0;
}

}  // namespace

double label_text_width(std::string_view text, double font_size)
{
    long units = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        units += glyph(text[i]).advance + (i > 0 ? widening(text[i - 1], text[i]) : 0);
    return static_cast<double>(units) * font_size / label_font_units_per_em;
}

label_extent label_ink_extent(std::string_view text, double font_size)
{
    // In font units, y up, until the end.
    long pen = 0, left = 0, right = 0, bottom = 0, top = 0;
    bool inked = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0)
            pen += widening(text[i - 1], text[i]);
        const label_glyph& g = glyph(text[i]);
        // Equal edges mean no ink: the glyph only moves the pen. The first inked glyph sets the
        // bounds outright, since merging with the initial zeros would turn a left edge of 50 into
        // 0.
        if (g.left != g.right) {
            left = inked ? std::min(left, pen + g.left) : pen + g.left;
            right = inked ? std::max(right, pen + g.right) : pen + g.right;
            bottom = inked ? std::min<long>(bottom, g.bottom) : g.bottom;
            top = inked ? std::max<long>(top, g.top) : g.top;
            inked = true;
        }
        pen += g.advance;
    }
    const double scale = font_size / label_font_units_per_em;
    const double margin = label_ink_margin * font_size;
    // The last value counts downwards: a bottom of -200 units gives 200 scaled, plus the margin.
    // Without ink only the margins remain.
    return {static_cast<double>(left) * scale - margin, static_cast<double>(right) * scale + margin,
            static_cast<double>(top) * scale + margin, static_cast<double>(-bottom) * scale + margin};
}

}  // namespace divaviv
