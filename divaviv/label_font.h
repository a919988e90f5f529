// SPDX-License-Identifier: MIT
// How much room a station label takes: the metrics of DejaVu Sans, the face
// Debian's fontconfig gives for "sans-serif" (so the one rsvg-convert and
// Chromium draw the map's labels in), compiled in (label_font.cpp is made by
// tools/label_font.py). Only printable ASCII is drawn; every other byte of a
// label shows as '?', as the map writes it.
//
// All lengths are in the units the font size is given in; y grows downwards,
// so a text's ink runs from `above` over the baseline to `below` under it.
#pragma once

#include <string_view>

namespace divaviv {

// The font's ascent and descent (hhea), in ems.
extern const double label_font_ascent;
extern const double label_font_descent;

// Room kept around the ink, in ems: half a pixel at the map's 9 px, so that
// two boxes side by side leave a whole pixel between their inks whatever the
// renderer's anti-aliasing spreads.
inline constexpr double label_ink_margin = 0.06;

// The advance width of `text` at `font_size`, without kerning (DejaVu Sans
// only ever kerns printable ASCII pairs closer, so this is an upper bound).
double label_text_width(std::string_view text, double font_size);

// The ink of `text` drawn with its baseline starting at (0, 0), widened by
// label_ink_margin on every side: `left` and `right` are the x of its edges
// (`left` is negative where a letter reaches back over the start, as 'j'
// does), `above` and `below` how far it reaches over and under the
// baseline. A text without ink (empty, or spaces only) is the margin alone.
struct label_extent {
    double left, right, above, below;
};
label_extent label_ink_extent(std::string_view text, double font_size);

}  // namespace divaviv
