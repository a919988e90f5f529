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
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {  // the label font has nothing beyond the first plane
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string shown_station_text(std::string_view text, std::size_t most_characters)
{
    const bool utf8 = is_utf8(text);
    std::string shown;
    for (std::size_t count = 0; count < most_characters && !text.empty(); ++count) {
        char32_t c;
        if (utf8) {
            const common::utf8_character read = common::first_utf8_character(text);
            c = read.code_point;
            text.remove_prefix(read.length);
        } else {
            const auto byte = static_cast<unsigned char>(text.front());
            c = byte >= 0x80 && byte < 0xA0 ? windows_1252[byte - 0x80] : byte;
            text.remove_prefix(1);
        }
        append_utf8(shown, label_font_has(c) ? c : U'?');
    }
    return shown;
}

}  // namespace divaviv
