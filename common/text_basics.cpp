// SPDX-License-Identifier: MIT
#include "text_basics.h"

#include <cassert>
#include <charconv>
#include <system_error>

namespace common {

// Compares, trims, decodes, cuts and formats text without shared state. Trimming and cutting
// return views into the caller's text, which must outlive them; decoding answers empty or
// malformed input with a default-made result.
bool equal_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_upper(a[i]) != ascii_upper(b[i]))
            return false;
    return true;
}

std::string upper_cased(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        c = ascii_upper(c);
    return upper;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && is_blank_or_control(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_blank_or_control(text.back()))
        text.remove_suffix(1);
    return text;
}

utf8_character first_utf8_character(std::string_view text)
{
    if (text.empty())
        return {};
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(0);
    if (first < 0x80)
        return {1, first};
    // Zero marks a continuation byte (0x80 to 0xBF), which cannot start a character.
    const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 0;
    if (length == 0 || first > 0xF4 || text.size() < length)
        return {};
    // The mask drops the length bits: 0xC3 0xA9 leaves 3, then 3 << 6 | 0x29 gives 0xE9.
    std::uint32_t code = first & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return {};
        code = code << 6 | (byte(i) & 0x3F);
    }
    // The smallest code for each length: 0xC0 0x80 decodes to 0, below 0x80, and is refused as
    // overlong.
    static constexpr std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {};
    return {length, code};
}

std::string_view cut_utf8(std::string_view text, std::size_t size)
{
    if (text.size() <= size)
        return text;
    // text[size] is the first byte left out; while it is a continuation byte the cut would split a
    // character, so a two-byte character cut to 1 leaves nothing.
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80)
        --size;
    return text.substr(0, size);
}

std::string fixed_point(double value, int decimals)
{
    // Room for the largest double in full: 309 digits before the point.
    char text[400];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    assert(result.ec == std::errc());  // the few decimals callers ask for always fit
    // to_chars writes no terminating null, so its end pointer sets the length.
    return std::string(text, result.ptr);
}

}  // namespace common
