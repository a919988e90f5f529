// SPDX-License-Identifier: MIT
// The label faces' metrics as tools/label_font.py writes them
// (label_font_table.cpp), in font units, y up as in the font.
#pragma once

namespace divaviv {

struct label_glyph {
    char32_t character;
    int advance;
    int left, right, bottom, top;  // the ink; all 0 for a glyph without any
};

struct label_kerning_pair {
    int first, second;  // character codes
    int widening;
};

struct label_face {
    const char* name;
    int units_per_em, ascent, descent;
    const label_glyph* glyphs;           // the characters the map draws, sorted
    int glyph_count;
    const label_kerning_pair* widening;  // sorted, ended by {0, 0, 0}
    int widening_count;                  // the end not counted
};

extern const label_face label_font_faces[];
extern const int label_font_face_count;

}  // namespace divaviv
