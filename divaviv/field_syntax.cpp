// SPDX-License-Identifier: MIT
#include "field_syntax.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

namespace divaviv {
namespace {

bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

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

// Eight bytes at a time, for runs of digits: what the byte loops below do,
// without a branch per digit. Only where bytes are stored little-end first.
// With the record parser's padded copy it takes 8% off a conversion.
constexpr bool eight_at_a_time = std::endian::native == std::endian::little;

// The eight bytes from `p`, zeros (no digits) for those past `end`.
std::uint64_t load_eight(const char* p, const char* end)
{
    std::uint64_t bytes = 0;
    if (end - p >= 8) {
        std::memcpy(&bytes, p, sizeof bytes);
    } else {
        for (int i = 0; p + i < end; ++i)
            bytes |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    }
    return bytes;
}

// How many of the eight bytes, from the first, are ASCII digits. Past the
// first byte that is not, subtraction and addition may carry across bytes,
// but only into bytes that no longer count.
int digit_run(std::uint64_t bytes)
{
    std::uint64_t v = bytes - 0x3030303030303030u;
    std::uint64_t non_digits = (v | (v + 0x7676767676767676u)) & 0x8080808080808080u;
    return non_digits == 0 ? 8 : std::countr_zero(non_digits) / 8;
}

// The number that the first `count` (1 to 8) bytes spell, all digits.
std::uint64_t digits_value(std::uint64_t bytes, int count)
{
    // The digits moved to the top, zeros (leading zeros) below them.
    std::uint64_t v = (bytes - 0x3030303030303030u) << (8 * (8 - count));
    v = v * 10 + (v >> 8);  // pairs of digits
    return (((v & 0x000000FF000000FFu) * 0x000F424000000064u) +
            (((v >> 16) & 0x000000FF000000FFu) * 0x0000271000000001u)) >> 32;
}

// The character at `p`, or NUL at the end (NUL never starts or continues a number).
char at(const char* p, const char* end) { return p < end ? *p : '\0'; }

// An optional '+' or '-' at `p`; moves past it and says whether it was '-'.
// Without a branch: signs come in no order a processor could guess.
bool take_sign(const char*& p, const char* end)
{
    char c = at(p, end);
    p += c == '+' || c == '-';
    return c == '-';
}

void skip_space(field_cursor& cursor)
{
    while (cursor.position < cursor.text.size() && is_field_space(cursor.text[cursor.position]))
        ++cursor.position;
}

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

bool read_word(field_cursor& cursor, std::string_view& word)
{
    skip_space(cursor);
    std::size_t start = cursor.position;
    while (cursor.position < cursor.text.size() && !is_field_space(cursor.text[cursor.position]))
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

const char* scan_integer(const char* p, const char* end, std::int16_t& value)
{
    bool negative = take_sign(p, end);
    if (eight_at_a_time) {
        std::uint64_t bytes = load_eight(p, end);
        int count = digit_run(bytes);
        // Up to seven decimal digits, no base prefix: far inside 32 bits.
        if (count > 0 && count < 8 && *p != '0') {
            auto magnitude = static_cast<std::int64_t>(digits_value(bytes, count));
            value = static_cast<std::int16_t>(static_cast<std::uint16_t>((negative ? -magnitude : magnitude) & 0xFFFF));
            return p + count;
        }
    }
    int base = 10;
    if (at(p, end) == '0') {
        char next = at(p + 1, end);
        if (next == 'x' || next == 'X') {
            if (digit_value(at(p + 2, end), 16) < 0)
                return nullptr;
            base = 16;
            p += 2;
        } else {
            base = 8;  // the zero itself is the first octal digit
        }
    }
    // Saturates just past the 32-bit range, so any length of digits is safe.
    constexpr std::uint64_t beyond = std::uint64_t{1} << 32;
    std::uint64_t magnitude = 0;
    const char* first_digit = p;
    if (base == 10) {
        for (; p < end && is_digit(*p); ++p)
            magnitude = std::min(magnitude * 10 + static_cast<unsigned>(*p - '0'), beyond);
    } else {
        for (int d; (d = digit_value(at(p, end), base)) >= 0; ++p)
            magnitude = std::min(magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(d), beyond);
    }
    if (p == first_digit)
        return nullptr;
    std::int64_t signed_value = negative ? -static_cast<std::int64_t>(magnitude)
                                         : static_cast<std::int64_t>(magnitude);
    if (signed_value < std::numeric_limits<std::int32_t>::min() ||
        signed_value > std::numeric_limits<std::int32_t>::max())
        return nullptr;
    value = static_cast<std::int16_t>(static_cast<std::uint16_t>(signed_value & 0xFFFF));
    return p;
}

namespace {

constexpr double powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t scales[] = {1, 10, 100, 1000, 10'000, 100'000, 1'000'000, 10'000'000};

// The common "ddd.dddd": fewer than eight digits before and after the point,
// no exponent, read eight bytes at a time; the same value as the byte loop
// and its fast path give (at most 14 digits, a scale of at most 1e-7).
// nullptr for anything else.
const char* scan_plain_decimal(const char* p, const char* end, bool negative, double& value)
{
    std::uint64_t bytes = load_eight(p, end);
    int whole = digit_run(bytes);
    if (whole == 8)
        return nullptr;
    std::uint64_t mantissa = whole > 0 ? digits_value(bytes, whole) : 0;
    const char* q = p + whole;
    int fraction = 0;
    if (at(q, end) == '.') {
        std::uint64_t after = load_eight(q + 1, end);
        fraction = digit_run(after);
        if (fraction == 8)
            return nullptr;
        if (fraction > 0) {
            mantissa = mantissa * scales[fraction] + digits_value(after, fraction);
            q += 1 + fraction;
        } else {
            ++q;
        }
    }
    if (whole + fraction == 0 || at(q, end) == 'e' || at(q, end) == 'E')
        return nullptr;
    double m = static_cast<double>(mantissa);
    double parsed = fraction > 0 ? m / powers_of_ten[fraction] : m * powers_of_ten[0];
    value = negative ? -parsed : parsed;
    return q;
}

}  // namespace

const char* scan_real(const char* p, const char* end, double& value)
{
    bool negative = take_sign(p, end);
    if (eight_at_a_time)
        if (const char* stop = scan_plain_decimal(p, end, negative, value))
            return stop;
    const char* number_start = p;  // from_chars takes no '+', so the sign is applied here
    // The digits are gathered on the way for the fast path below; only up
    // to 15 are used, so a longer run may wrap around harmlessly.
    std::uint64_t mantissa = 0;
    std::size_t digits = 0;
    for (; p < end && is_digit(*p); ++p, ++digits)
        mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    long long scale = 0;  // the power of ten the mantissa is to be multiplied by
    if (at(p, end) == '.') {
        for (++p; p < end && is_digit(*p); ++p, ++digits, --scale)
            mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    }
    if (digits == 0)
        return nullptr;
    char e = at(p, end);
    if (e == 'e' || e == 'E') {
        const char* q = p + 1;
        bool exponent_negative = take_sign(q, end);
        if (!is_digit(at(q, end)))
            return nullptr;  // "10.0E" and the like: the whole field is unreadable
        long long exponent = 0;
        for (; q < end && is_digit(*q); ++q)
            if (exponent < 1'000'000)
                exponent = exponent * 10 + (*q - '0');
        scale += exponent_negative ? -exponent : exponent;
        p = q;
    }

    // Fast path: a mantissa below 2^53 and a power of ten up to 1e22 are both
    // exact doubles, so one multiplication or division rounds correctly and
    // gives the very value from_chars would. (Leading zeros count as digits
    // here; such literals just take the general path.)
    if (digits <= 15 && scale >= -22 && scale <= 22) {
        double m = static_cast<double>(mantissa);
        double parsed = scale < 0 ? m / powers_of_ten[-scale] : m * powers_of_ten[scale];
        value = negative ? -parsed : parsed;
        return p;
    }

    std::string_view number(number_start, static_cast<std::size_t>(p - number_start));
    double parsed = 0.0;
    auto [stop, error] = std::from_chars(number.data(), p, parsed, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        if (decimal_magnitude(number) > 0)
            return nullptr;  // beyond the largest double
        parsed = 0.0;        // below half the smallest subnormal
    } else if (error != std::errc() || stop != p) {
        return nullptr;
    }
    value = negative ? -parsed : parsed;
    return p;
}

}  // namespace divaviv
