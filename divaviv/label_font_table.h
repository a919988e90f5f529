// SPDX-License-Identifier: MIT
// The label font's metrics as tools/label_font.py writes them
// (label_font_table.cpp), in font units, y up as in the font.
#pragma once

namespace divaviv {

struct label_glyph {
    int advance;
    int left, right, bottom, top;  // the ink; all 0 for a glyph without any
};

struct label_kerning_pair {
    char first, second;
    int widening;
};

extern const int label_font_units_per_em;
extern const int label_font_ascent_units;
extern const int label_font_descent_units;
extern const label_glyph label_font_glyphs[95];  // ' ' to '~'
extern const label_kerning_pair label_font_widening[];  // sorted by first, then second
extern const int label_font_widening_count;

}  // namespace divaviv
