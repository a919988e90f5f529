// SPDX-License-Identifier: MIT
// Reading words, characters and numbers from one line of text, field by
// field. Each reader skips leading whitespace first and, on success, leaves
// the cursor right after what it took; what does not fit is left for the
// next field. Nothing here depends on the locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace divaviv {

// Space, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool is_field_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

namespace detail {
struct space_table {
    bool is_space[256] = {};
    constexpr space_table()
    {
        for (int c = 0; c < 256; ++c)
            is_space[c] = is_field_space(static_cast<char>(c));
    }
};
inline constexpr space_table field_spaces;
}  // namespace detail

// The same test by table: the word and number readers run it on every byte.
inline bool is_field_space_fast(char c)
{
    return detail::field_spaces.is_space[static_cast<unsigned char>(c)];
}

struct field_cursor {
    std::string_view text;
    std::size_t position = 0;
};

// The longest run of non-whitespace; fails when none is left.
bool read_word(field_cursor& cursor, std::string_view& word);

// The next single non-whitespace character.
bool read_char(field_cursor& cursor, char& c);

// An integer literal with the base chosen as in C (0x hex, 0 octal, else
// decimal), read as 32-bit signed and stored as its low 16 bits. Fails
// without a digit, for 0x without a hex digit, and outside the 32-bit range.
bool read_integer(field_cursor& cursor, std::int16_t& value);

// Digits with an optional point and fraction and an optional exponent. An e
// or E right after the number that does not start a valid exponent makes the
// whole field unreadable; so does a magnitude beyond the range of a double.
// Underflow gives the correctly rounded value (0 or a subnormal).
bool read_real(field_cursor& cursor, double& value);

// The same two syntaxes on the bytes from `p`, no whitespace skipped: the
// end of what was taken, or nullptr (and `value` untouched) when the text
// there is no number.
const char* scan_integer(const char* p, const char* end, std::int16_t& value);
const char* scan_real(const char* p, const char* end, double& value);

}  // namespace divaviv
