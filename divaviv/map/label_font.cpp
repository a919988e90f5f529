// SPDX-License-Identifier: MIT
#include "label_font.h"

#include "label_font_table.h"
#include "text_basics.h"

#include <algorithm>
#include <vector>

namespace divaviv {
namespace {

// The characters of `text` as UTF-8 reads them; a byte that starts no
// character counts as '?', as the map would write it.
std::vector<char32_t> characters_of(std::string_view text)
{
    std::vector<char32_t> characters;
    while (!text.empty()) {
        // A length of 0 marks a byte that starts no character. One byte is dropped all the same,
        // so that the loop always moves on: "a", 0xFF, "b" gives a, ?, b.
        const common::utf8_character c = common::first_utf8_character(text);
        characters.push_back(c.length == 0 ? U'?' : c.code_point);
        text.remove_prefix(c.length == 0 ? 1 : c.length);
    }
    return characters;
}

// A binary search, so the face's glyphs must be sorted by character. Null when the face lacks `c`.
const label_glyph* find_glyph(const label_face& face, char32_t c)
{
    const label_glyph* end = face.glyphs + face.glyph_count;
    const label_glyph* found =
        std::lower_bound(face.glyphs, end, c, [](const label_glyph& g, char32_t code) { return g.character < code; });
    return found != end && found->character == c ? found : nullptr;
}

// A character of the face, a control as '?', and one the face does not
// have as a whole em of ink: rather too wide than too narrow (a title may
// hold any character).
label_glyph glyph_of(const label_face& face, char32_t c)
{
    // Done before the lookup, so that a control takes the metrics of '?' and never the em box
    // below.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        c = U'?';
    if (const label_glyph* g = find_glyph(face, c))
        return *g;
    return {c, face.units_per_em, 0, face.units_per_em, -face.descent, face.ascent};
}

// Extra room between two neighbours in font units, 0 for a pair the face does not list.
int widening(const label_face& face, char32_t first, char32_t second)
{
    const label_kerning_pair* end = face.widening + face.widening_count;
    // The key takes its codes from glyph_of, so a control is paired as the '?' it is measured as.
    const label_kerning_pair key{static_cast<int>(glyph_of(face, first).character),
                                 static_cast<int>(glyph_of(face, second).character), 0};
    // The comparison must order pairs as the table does, by first and then by second: (65, 90)
    // comes before (66, 10).
    const label_kerning_pair* found = std::lower_bound(
        face.widening, end, key, [](const label_kerning_pair& a, const label_kerning_pair& b) {
            return a.first != b.first ? a.first < b.first : a.second < b.second;
        });
    return found != end && found->first == key.first && found->second == key.second ? found->widening : 0;
}

}  // namespace

bool label_font_has(char32_t c)
{
    for (int i = 0; i < label_font_face_count; ++i)
        if (!find_glyph(label_font_faces[i], c))
            return false;
    return c >= 0x20 && !(c >= 0x7F && c < 0xA0);
}

double label_text_width(std::string_view text, double font_size, label_typeface typeface)
{
    // The typeface is the index into the table, so the enum and label_font_faces must keep the
    // same order.
    const label_face& face = label_font_faces[static_cast<int>(typeface)];
    const std::vector<char32_t> characters = characters_of(text);
    long units = 0;
    for (std::size_t i = 0; i < characters.size(); ++i)
        units += glyph_of(face, characters[i]).advance +
                 (i > 0 ? widening(face, characters[i - 1], characters[i]) : 0);
    // Summed in whole font units and scaled once: at 1000 units per em, advances of 600 and 500
    // with a widening of 20 make 1120, or 11.2 at size 10.
    return static_cast<double>(units) * font_size / face.units_per_em;
}

double label_text_width(std::string_view text, double font_size)
{
    double widest = 0;
    // Compared after scaling, since each face has its own units per em.
    for (int i = 0; i < label_font_face_count; ++i)
        widest = std::max(widest, label_text_width(text, font_size, static_cast<label_typeface>(i)));
    return widest;
}

label_extent label_ink_extent(std::string_view text, double font_size, label_typeface typeface)
{
    const label_face& face = label_font_faces[static_cast<int>(typeface)];
    const std::vector<char32_t> characters = characters_of(text);
    // In font units, y up, until the end.
    long pen = 0, left = 0, right = 0, bottom = 0, top = 0;
    // The first glyph with ink sets the box instead of extending the zeros, which would otherwise
    // hold `left` at 0 for a text whose ink starts further right.
    bool inked = false;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (i > 0)
            pen += widening(face, characters[i - 1], characters[i]);
        const label_glyph g = glyph_of(face, characters[i]);
        if (g.left != g.right) {
            left = inked ? std::min(left, pen + g.left) : pen + g.left;
            right = inked ? std::max(right, pen + g.right) : pen + g.right;
            bottom = inked ? std::min<long>(bottom, g.bottom) : g.bottom;
            top = inked ? std::max<long>(top, g.top) : g.top;
            inked = true;
        }
        // A glyph without ink still moves the pen, so a space shifts what follows.
        pen += g.advance;
    }
    const double scale = font_size / face.units_per_em;
    const double margin = label_ink_margin * font_size;
    // The bottom changes sign because y turns downwards. Ink wholly over the baseline can make
    // `below` negative: a bottom of 250 in 1000 units at size 10 gives -2.5 + 0.6 = -1.9.
    return {static_cast<double>(left) * scale - margin, static_cast<double>(right) * scale + margin,
            static_cast<double>(top) * scale + margin, static_cast<double>(-bottom) * scale + margin};
}

label_extent label_ink_extent(std::string_view text, double font_size)
{
    // Starts from a real extent, not zeros, as `left` may be positive and `below` negative.
    label_extent all = label_ink_extent(text, font_size, static_cast<label_typeface>(0));
    for (int i = 1; i < label_font_face_count; ++i) {
        const label_extent e = label_ink_extent(text, font_size, static_cast<label_typeface>(i));
        all = {std::min(all.left, e.left), std::max(all.right, e.right), std::max(all.above, e.above),
               std::max(all.below, e.below)};
    }
    return all;
}

}  // namespace divaviv
