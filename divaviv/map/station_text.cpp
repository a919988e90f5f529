// SPDX-License-Identifier: MIT
#include "station_text.h"

#include "label_font.h"
#include "text_basics.h"

namespace divaviv {
namespace {

// Windows-1252 at 0x80 to 0x9F; 0 where it defines no character.
constexpr char32_t windows_1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 0x88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 0x98
};

bool is_utf8(std::string_view text)
{
    while (!text.empty()) {
        // A length of 0 marks bytes that form no valid character; other lengths shorten the text,
        // so the loop ends. Empty text counts as UTF-8.
        const std::size_t length = common::first_utf8_character(text).length;
        if (length == 0)
            return false;
        text.remove_prefix(length);
    }
    return true;
}

void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // Two bytes: the upper five bits, then the lower six, so 0xFC becomes 0xC3 0xBC.
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {  // Windows-1252 and the label font have nothing beyond the first plane
        // Three bytes of 4, 6 and 6 bits: 0x20AC becomes 0xE2 0x82 0xAC.
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string station_text_as_utf8(std::string_view text)
{
    if (is_utf8(text))
        return std::string(text);
    std::string utf8;
    for (char byte : text) {
        // Where char is signed, 0xFC would be negative and miss the range test below.
        const auto code = static_cast<unsigned char>(byte);
        const char32_t c = code >= 0x80 && code < 0xA0 ? windows_1252[code - 0x80] : code;
        // A 0 from the table means undefined, but a 0 byte in the text itself is kept as a
        // character.
        append_utf8(utf8, c != 0 || code == 0 ? c : U'?');
    }
    return utf8;
}

std::string label_text(std::string_view text, std::size_t most_characters)
{
    // Converted first, so that the loop below counts characters rather than bytes and finds a
    // well-formed one at each step.
    const std::string utf8 = station_text_as_utf8(text);
    std::string shown;
    std::string_view rest = utf8;
    for (std::size_t count = 0; count < most_characters && !rest.empty(); ++count) {
        const common::utf8_character c = common::first_utf8_character(rest);
        append_utf8(shown, label_font_has(c.code_point) ? c.code_point : U'?');
        rest.remove_prefix(c.length);
    }
    return shown;
}

}  // namespace divaviv
