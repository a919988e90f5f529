// SPDX-License-Identifier: MIT
// Reading words, characters and numbers from one line of text, field by
// field: what does not fit is left for the next field. Nothing here depends
// on the locale.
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

struct field_cursor {
    std::string_view text;
    std::size_t position = 0;
};

// The longest run of non-whitespace; fails when none is left.
bool read_word(field_cursor& cursor, std::string_view& word);

// The next single non-whitespace character.
bool read_char(field_cursor& cursor, char& c);

// Numbers on the bytes from `p`, no whitespace skipped: the end of what
// was taken, or nullptr (and `value` untouched) when the text there is no
// number.
//
// An integer literal with the base chosen as in C (0x hex, 0 octal, else
// decimal), read as 32-bit signed and stored as its low 16 bits. No number
// without a digit, for 0x without a hex digit, and outside the 32-bit range.
const char* scan_integer(const char* p, const char* end, std::int16_t& value);

// Digits with an optional point and fraction and an optional exponent. An e
// or E right after the number that does not start a valid exponent makes the
// whole field unreadable; so does a magnitude beyond the range of a double.
// Underflow gives the correctly rounded value (0 or a subnormal).
const char* scan_real(const char* p, const char* end, double& value);

}  // namespace divaviv
