// SPDX-License-Identifier: MIT
// How much room a station label takes, in the faces that draw the map's
// "sans-serif" on Debian: DejaVu Sans, which fontconfig gives for it (so
// rsvg-convert draws with it), and Liberation Sans, which Chromium draws
// with (its default sans-serif is Arial, which fontconfig gives as Liberation
// Sans). A label is measured as the larger of the two, so that it keeps clear
// of its neighbours in either. The metrics are compiled in
// (label_font_table.cpp is made by tools/label_font.py) for the characters
// the map draws: printable ASCII, Latin-1, Latin Extended-A and the rest of
// Windows-1252 (label_font_has). Text is UTF-8; a byte that starts no
// character and a control are measured as the '?' the map writes for them,
// and a character of neither face as a whole em.
//
// All lengths are in the units the font size is given in; y grows downwards,
// so a text's ink runs from `above` over the baseline to `below` under it.
#pragma once

#include <string_view>

namespace divaviv {

enum class label_typeface { dejavu_sans, liberation_sans };

// Whether both faces have the character, so that a label of it is measured
// as it is drawn; no control is one.
bool label_font_has(char32_t character);

// Room kept around the ink, in ems: half a pixel at the map's 9 px, so that
// two boxes side by side leave a whole pixel between their inks whatever the
// renderer's anti-aliasing spreads.
inline constexpr double label_ink_margin = 0.06;

// The advance width of `text` at `font_size`, the wider of the faces, or in
// one. Kerning that draws letters closer is left out and kerning that moves
// them apart (DejaVu Sans does so for a few pairs, such as "AA" and "-J")
// counted, so this is never less than the width drawn.
double label_text_width(std::string_view text, double font_size);
double label_text_width(std::string_view text, double font_size, label_typeface typeface);

// The ink of `text` drawn with its baseline starting at (0, 0), widened by
// label_ink_margin on every side: `left` and `right` are the x of its edges
// (`left` is negative where a letter reaches back over the start, as 'j'
// does), `above` and `below` how far it reaches over and under the
// baseline. A text without ink (empty, or spaces only) is the margin alone.
// Without a typeface: what the ink of either face may cover.
struct label_extent {
    double left, right, above, below;
};
label_extent label_ink_extent(std::string_view text, double font_size);
label_extent label_ink_extent(std::string_view text, double font_size, label_typeface typeface);

}  // namespace divaviv
