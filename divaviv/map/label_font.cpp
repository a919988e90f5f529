// SPDX-License-Identifier: MIT
#include "label_font.h"

#include "label_font_table.h"

#include <algorithm>

namespace divaviv {
namespace {

// The byte as the map draws it.
int shown(char c) { return c >= 0x20 && c < 0x7F ? c : '?'; }

// Both bytes go through shown() first, so an unprintable byte is kerned as the '?' drawn for it.
// The scan stops at the entry whose first is 0, a code shown() never returns; a pair not listed
// widens by 0.
int widening(const label_face& face, char first, char second)
{
    const int a = shown(first), b = shown(second);
    for (const label_kerning_pair* p = face.widening; p->first != 0; ++p)
        if (p->first == a && p->second == b)
            return p->widening;
    return 0;
}

}  // namespace

double label_text_width(std::string_view text, double font_size, label_typeface typeface)
{
    // The enum's value is the index, so label_typeface and label_font_faces must keep the same
    // order.
    const label_face& face = label_font_faces[static_cast<int>(typeface)];
    long units = 0;
    // shown() yields 0x20 to 0x7E, which keeps the index within the 95 glyphs.
    for (std::size_t i = 0; i < text.size(); ++i)
        units += face.glyphs[shown(text[i]) - 0x20].advance + (i > 0 ? widening(face, text[i - 1], text[i]) : 0);
    return static_cast<double>(units) * font_size / face.units_per_em;
}

double label_text_width(std::string_view text, double font_size)
{
    double widest = 0;
    for (int i = 0; i < label_font_face_count; ++i)
        widest = std::max(widest, label_text_width(text, font_size, static_cast<label_typeface>(i)));
    return widest;
}

label_extent label_ink_extent(std::string_view text, double font_size, label_typeface typeface)
{
    const label_face& face = label_font_faces[static_cast<int>(typeface)];
    // In font units, y up, until the end.
    long pen = 0, left = 0, right = 0, bottom = 0, top = 0;
    // Until a glyph has ink the bounds are placeholders: taking the minimum with the initial 0
    // would pull a text whose ink starts at 100 back to 0.
    bool inked = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0)
            pen += widening(face, text[i - 1], text[i]);
        const label_glyph& g = face.glyphs[shown(text[i]) - 0x20];
        if (g.left != g.right) {
            left = inked ? std::min(left, pen + g.left) : pen + g.left;
            right = inked ? std::max(right, pen + g.right) : pen + g.right;
            bottom = inked ? std::min<long>(bottom, g.bottom) : g.bottom;
            top = inked ? std::max<long>(top, g.top) : g.top;
            inked = true;
        }
        // Advances only after the bounds are taken, as a glyph's ink is measured from its own
        // start; a space gets here too.
        pen += g.advance;
    }
    const double scale = font_size / face.units_per_em;
    const double margin = label_ink_margin * font_size;
    // Negating bottom turns y downwards: with 1000 units per em at size 90, a bottom of -200 gives
    // 18 below, plus 5.4 of margin.
    return {static_cast<double>(left) * scale - margin, static_cast<double>(right) * scale + margin,
            static_cast<double>(top) * scale + margin, static_cast<double>(-bottom) * scale + margin};
}

label_extent label_ink_extent(std::string_view text, double font_size)
{
    // Starts from a real face, not zeros, because left may be positive and below negative.
    label_extent all = label_ink_extent(text, font_size, static_cast<label_typeface>(0));
    for (int i = 1; i < label_font_face_count; ++i) {
        const label_extent e = label_ink_extent(text, font_size, static_cast<label_typeface>(i));
        all = {std::min(all.left, e.left), std::max(all.right, e.right), std::max(all.above, e.above),
               std::max(all.below, e.below)};
    }
    return all;
}

}  // namespace divaviv
