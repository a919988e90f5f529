// SPDX-License-Identifier: MIT
// Small rules of text that both programs and their parts share: ASCII case,
// blanks at the ends, UTF-8 characters, numbers with fixed decimals. ASCII
// only where it says so: the files carry no declared encoding, so letters
// beyond it are never changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace common {

inline char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool equal_ignoring_case(std::string_view a, std::string_view b);
std::string upper_cased(std::string_view text);

// An ASCII control byte: tab and line ends among them, and DEL.
inline bool is_control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }
// A blank is a space or a control byte.
inline bool is_blank_or_control(char c) { return c == ' ' || is_control(c); }
// `text` without the blanks and control bytes at either end.
std::string_view trimmed(std::string_view text);

// The UTF-8 character at the start of `text`: its bytes (1 for ASCII) and
// code point, or length 0 where the bytes are no well-formed character
// (overlong forms, surrogates, beyond U+10FFFF, cut short).
struct utf8_character {
    std::size_t length = 0;
    std::uint32_t code_point = 0;
};
utf8_character first_utf8_character(std::string_view text);

// At most `size` bytes of `text`, not ending inside a character.
std::string_view cut_utf8(std::string_view text, std::size_t size);

// `value` with `decimals` digits after the point (a few: 0 to 20), rounded
// to nearest with an exact half to the even digit, as printf("%.*f") does.
std::string fixed_point(double value, int decimals);

}  // namespace common
