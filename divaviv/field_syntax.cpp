// SPDX-License-Identifier: MIT
#include "field_syntax.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace divaviv {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int digit_value(char c, int base)
{
    int v;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    else
        return -1;
    return v < base ? v : -1;
}

void skip_space(field_cursor& cursor)
{
    while (cursor.position < cursor.text.size() && is_field_space_fast(cursor.text[cursor.position]))
        ++cursor.position;
}

// The character at `i`, or NUL past the end (NUL never starts or continues a number).
char at(const field_cursor& cursor, std::size_t i)
{
    return i < cursor.text.size() ? cursor.text[i] : '\0';
}

// An optional '+' or '-' at `i`; moves past it and says whether it was '-'.
bool take_sign(const field_cursor& cursor, std::size_t& i)
{
    char c = at(cursor, i);
    if (c != '+' && c != '-')
        return false;
    ++i;
    return c == '-';
}

}  // namespace

bool read_word(field_cursor& cursor, std::string_view& word)
{
    skip_space(cursor);
    std::size_t start = cursor.position;
    while (cursor.position < cursor.text.size() && !is_field_space_fast(cursor.text[cursor.position]))
        ++cursor.position;
    word = cursor.text.substr(start, cursor.position - start);
    return !word.empty();
}

bool read_char(field_cursor& cursor, char& c)
{
    skip_space(cursor);
    if (cursor.position >= cursor.text.size())
        return false;
    c = cursor.text[cursor.position++];
    return true;
}

bool read_integer(field_cursor& cursor, std::int16_t& value)
{
    skip_space(cursor);
    std::size_t i = cursor.position;
    bool negative = take_sign(cursor, i);
    int base = 10;
    if (at(cursor, i) == '0') {
        char next = at(cursor, i + 1);
        if (next == 'x' || next == 'X') {
            if (digit_value(at(cursor, i + 2), 16) < 0)
                return false;
            base = 16;
            i += 2;
        } else {
            base = 8;  // the zero itself is the first octal digit
        }
    }
    // Saturates just past the 32-bit range, so any length of digits is safe.
    constexpr std::uint64_t beyond = std::uint64_t{1} << 32;
    std::uint64_t magnitude = 0;
    std::size_t first_digit = i;
    for (int d; (d = digit_value(at(cursor, i), base)) >= 0; ++i) {
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        if (magnitude > beyond)
            magnitude = beyond;
    }
    if (i == first_digit)
        return false;
    std::int64_t signed_value = negative ? -static_cast<std::int64_t>(magnitude)
                                         : static_cast<std::int64_t>(magnitude);
    if (signed_value < std::numeric_limits<std::int32_t>::min() ||
        signed_value > std::numeric_limits<std::int32_t>::max())
        return false;
    value = static_cast<std::int16_t>(static_cast<std::uint16_t>(signed_value & 0xFFFF));
    cursor.position = i;
    return true;
}

namespace {

// Decimal exponent of the leading significant digit of a number that passed
// the syntax check, saturated so that no input can overflow it. Only needed
// to tell overflow from underflow, so it is worked out only then.
long long decimal_magnitude(std::string_view number)
{
    constexpr long long cap = 1'000'000'000;
    long long magnitude = 0;
    bool significant = false;
    std::size_t i = 0;
    for (; i < number.size() && is_digit(number[i]); ++i) {
        if (significant)
            magnitude += magnitude < cap;
        else if (number[i] != '0')
            significant = true;
    }
    if (i < number.size() && number[i] == '.')
        for (++i; i < number.size() && is_digit(number[i]); ++i)
            if (!significant) {
                magnitude -= magnitude > -cap;
                significant = number[i] != '0';
            }
    if (i < number.size()) {  // the exponent
        bool negative = number[++i] == '-';
        if (number[i] == '+' || number[i] == '-')
            ++i;
        long long exponent = 0;
        for (; i < number.size(); ++i)
            if (exponent < cap)
                exponent = exponent * 10 + (number[i] - '0');
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude;
}

}  // namespace

bool read_real(field_cursor& cursor, double& value)
{
    skip_space(cursor);
    std::size_t i = cursor.position;
    bool negative = take_sign(cursor, i);
    std::size_t number_start = i;  // from_chars takes no '+', so the sign is applied here
    // The digits are gathered on the way for the fast path below; up to 19
    // cannot overflow, and only up to 15 are used.
    std::uint64_t mantissa = 0;
    std::size_t digits = 0;
    for (; is_digit(at(cursor, i)); ++i, ++digits)
        mantissa = mantissa * 10 + static_cast<unsigned>(at(cursor, i) - '0');
    long long scale = 0;  // the power of ten the mantissa is to be multiplied by
    if (at(cursor, i) == '.') {
        for (++i; is_digit(at(cursor, i)); ++i, ++digits, --scale)
            mantissa = mantissa * 10 + static_cast<unsigned>(at(cursor, i) - '0');
    }
    if (digits == 0)
        return false;
    char e = at(cursor, i);
    if (e == 'e' || e == 'E') {
        std::size_t j = i + 1;
        bool exponent_negative = take_sign(cursor, j);
        if (!is_digit(at(cursor, j)))
            return false;  // "10.0E" and the like: the whole field is unreadable
        long long exponent = 0;
        for (; is_digit(at(cursor, j)); ++j)
            if (exponent < 1'000'000)
                exponent = exponent * 10 + (at(cursor, j) - '0');
        scale += exponent_negative ? -exponent : exponent;
        i = j;
    }

    // Fast path: a mantissa below 2^53 and a power of ten up to 1e22 are both
    // exact doubles, so one multiplication or division rounds correctly and
    // gives the very value from_chars would. (Leading zeros count as digits
    // here; such literals just take the general path.)
    static constexpr double powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (digits <= 15 && scale >= -22 && scale <= 22) {
        double m = static_cast<double>(mantissa);
        double parsed = scale < 0 ? m / powers_of_ten[-scale] : m * powers_of_ten[scale];
        value = negative ? -parsed : parsed;
        cursor.position = i;
        return true;
    }

    std::string_view number = cursor.text.substr(number_start, i - number_start);
    double parsed = 0.0;
    auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), parsed, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        if (decimal_magnitude(number) > 0)
            return false;  // beyond the largest double
        parsed = 0.0;      // below half the smallest subnormal
    } else if (error != std::errc() || end != number.data() + number.size()) {
        return false;
    }
    value = negative ? -parsed : parsed;
    cursor.position = i;
    return true;
}

}  // namespace divaviv
