// SPDX-License-Identifier: MIT
#include "field_syntax.h"

#include "record_reference.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

namespace divaviv {
namespace {

using testing_support::read_integer;
using testing_support::read_real;

// These tests drive read_integer, read_real and read_word through a field_cursor and check the
// returned flag, the value stored and, on success, where the cursor stops. The two tables of
// numbers are run twice, with each literal alone and with the rest of a line after it, since
// neither the value nor the stopping point may depend on what follows. A failed number must leave
// the caller's variable as it was. The last test replaces the tables with generated literals and
// takes std::from_chars as the authority.
struct integer_case {
    const char* text;
    bool readable;
    int value;
    const char* rest;  // what is left for the next field
};

TEST(ReadInteger, ChoosesTheBaseAsACLiteralAndKeepsTheLow16Bits)
{
    // A value is first held to the signed 32-bit range and only then cut to 16 bits, read as
    // signed: 40000 is accepted and becomes 40000 - 65536 = -25536, and 2147483647 has its low 16
    // bits all set and becomes -1. One more, 2147483648, is refused outright.
    const integer_case cases[] = {
        {"14", true, 14, ""},
        {"  \t-5 x", true, -5, " x"},
        {"+7", true, 7, ""},
        {"010", true, 8, ""},
        {"08", true, 0, "8"},  // a zero followed by no octal digit is a lone 0
        {"0", true, 0, ""},
        {"0.5", true, 0, ".5"},
        {"0x1C", true, 28, ""},
        {"0X1cz", true, 28, "z"},
        {"-0x10", true, -16, ""},
        {"40000", true, -25536, ""},
        {"65536", true, 0, ""},
        {"2147483647", true, -1, ""},
        {"-2147483648", true, 0, ""},
        {"0000000000000000000000000017", true, 15, ""},
        {"14abc", true, 14, "abc"},
        {"2147483648", false, 0, ""},  // beyond 32 bits: unreadable
        {"-2147483649", false, 0, ""},
        {"0xFFFFFFFF", false, 0, ""},
        {"99999999999999999999999999999", false, 0, ""},
        {"0x", false, 0, ""},
        {"0xg", false, 0, ""},
        {"", false, 0, ""},
        {"   ", false, 0, ""},
        {"-", false, 0, ""},
        {"+-5", false, 0, ""},
        {"@14", false, 0, ""},
        {"x14", false, 0, ""},
    };
    // Alone, and with more of a line after it (numbers are read eight bytes
    // at a time where the line goes on far enough).
    for (const auto& c : cases)
        for (const std::string tail : {"", ":51.0:10.0:28 and more"}) {
            const std::string text = c.text + tail;
            SCOPED_TRACE(text);
            field_cursor cursor{text};
            // The start value differs from every value in the table, so a reader that stores
            // something before it fails is noticed.
            std::int16_t value = 1234;
            ASSERT_EQ(read_integer(cursor, value), c.readable);
            if (c.readable) {
                EXPECT_EQ(value, c.value);
                // What is left is compared with the tail included, so taking one character too
                // many or too few shows up even when the value is right.
                EXPECT_EQ(cursor.text.substr(cursor.position), c.rest + tail);
            } else {
                EXPECT_EQ(value, 1234);  // an unreadable field leaves the value alone
            }
        }
}

// The value is compared exactly, not within a tolerance, so write it as a literal that the
// compiler rounds to the double expected. It is ignored when readable is false.
struct real_case {
    const char* text;
    bool readable;
    double value;
    const char* rest;
};

TEST(ReadReal, ReadsDecimalNumbersAndRejectsABrokenExponent)
{
    // An 'e' directly after the digits commits the reader to an exponent: "10.0E" fails as a whole
    // instead of giving 10.0 with "E" left over. Other characters simply end the number, as '@'
    // does in "7@" and the second point in "12.5.3".
    const real_case cases[] = {
        {"51.0", true, 51.0, ""},
        {"-33.9", true, -33.9, ""},
        {"+8.625", true, 8.625, ""},
        {" \v\f\t10", true, 10.0, ""},
        {"5.", true, 5.0, ""},
        {".5", true, 0.5, ""},
        {"-.5e1", true, -5.0, ""},
        {"1e3", true, 1000.0, ""},
        {"1E+3", true, 1000.0, ""},
        {"2.5e-1x", true, 0.25, "x"},
        {"12.5.3", true, 12.5, ".3"},
        {"7@", true, 7.0, "@"},
        {"0x1p3", true, 0.0, "x1p3"},
        {"1e-400", true, 0.0, ""},          // underflow: correctly rounded to zero
        {"1e-320", true, 1e-320, ""},       // a subnormal
        {"1.7976931348623157e308", true, 1.7976931348623157e308, ""},
        {"10.0E", false, 0, ""},
        {"10.0e+", false, 0, ""},
        {"10.0e-x", false, 0, ""},
        {"10.0Ex", false, 0, ""},
        {"1e400", false, 0, ""},            // overflow: unreadable
        {"-1e400", false, 0, ""},
        {"1.8e308", false, 0, ""},
        {"1e99999999999999999999999", false, 0, ""},
        {".", false, 0, ""},
        {"-", false, 0, ""},
        {"", false, 0, ""},
        {"inf", false, 0, ""},
        {"nan", false, 0, ""},
        {"@51.0", false, 0, ""},
        {"e5", false, 0, ""},
    };
    for (const auto& c : cases)
        for (const std::string tail : {"", ":10.0:28 and more of the line"}) {
            const std::string text = c.text + tail;
            SCOPED_TRACE(text);
            field_cursor cursor{text};
            double value = 99.5;
            ASSERT_EQ(read_real(cursor, value), c.readable);
            if (c.readable) {
                EXPECT_EQ(value, c.value);
                EXPECT_EQ(cursor.text.substr(cursor.position), c.rest + tail);
            } else {
                EXPECT_EQ(value, 99.5);
            }
        }
}

TEST(ReadReal, UnderflowKeepsTheSign)
{
    field_cursor cursor{"-1e-999"};
    double value = 1.0;
    ASSERT_TRUE(read_real(cursor, value));
    EXPECT_EQ(value, 0.0);
    // Negative zero compares equal to 0.0, so only the sign bit can tell whether the minus
    // survived.
    EXPECT_TRUE(std::signbit(value));
}

TEST(ReadReal, ManyDigitsAreRoundedCorrectly)
{
    // The 1 stands at the 401st decimal place and the exponent moves it back by 401, giving
    // exactly 1. Leading zeros must therefore count towards the scale without using up the
    // precision.
    std::string text = "0." + std::string(400, '0') + "1e401";
    field_cursor cursor{text};
    double value = 0;
    ASSERT_TRUE(read_real(cursor, value));
    EXPECT_EQ(value, 1.0);
    // The digits alone would be 1e400, which is too large for a double, yet the exponent brings
    // the number back to 1. Overflow can be judged only from digits and exponent together.
    std::string huge = "1" + std::string(400, '0') + "e-400";
    field_cursor big{huge};
    ASSERT_TRUE(read_real(big, value));
    EXPECT_EQ(value, 1.0);
}

TEST(ReadWord, TakesRunsOfNonWhitespace)
{
    field_cursor cursor{" \tDL  Germany\v14\f"};
    std::string_view word;
    ASSERT_TRUE(read_word(cursor, word));
    EXPECT_EQ(word, "DL");
    ASSERT_TRUE(read_word(cursor, word));
    EXPECT_EQ(word, "Germany");
    ASSERT_TRUE(read_word(cursor, word));
    EXPECT_EQ(word, "14");
    // Only the form feed is left, so there is no further word. The variable still held "14", so
    // the next check shows that a failed read_word clears it, whereas the number readers leave
    // theirs alone.
    EXPECT_FALSE(read_word(cursor, word));
    EXPECT_TRUE(word.empty());
}


// Whatever path a literal takes, the value is the correctly rounded one.
TEST(ReadReal, AgreesWithFromCharsOnGeneratedLiterals)
{
    // The fixed seed gives the same sequence of literals on each run, so a failure can be
    // repeated.
    testing_support::random_bits random(12345);
    auto next = [&random] { return random.next(); };
    for (int n = 0; n < 200000; ++n) {
        std::string text;
        if (next() % 4 == 0)
            text += '-';
        // Mostly short runs of digits, as lists hold them, sometimes long ones.
        auto digits = [&] { return static_cast<unsigned>(next() % 3 == 0 ? next() % 19 : next() % 9); };
        // The length is drawn once, before the digits, and may be 0. Literals such as ".25" and
        // "5." therefore occur, and so do ones without a digit, which are dropped below.
        for (unsigned i = 0, k = digits(); i < k; ++i)
            text += static_cast<char>('0' + next() % 10);
        if (next() % 3 != 0) {
            text += '.';
            for (unsigned i = 0, k = digits(); i < k; ++i)
                text += static_cast<char>('0' + next() % 10);
        }
        // The exponent runs from -40 to 39 and always has digits. A bare 'e' would not do here:
        // from_chars stops before it, while read_real rejects the number.
        if (next() % 5 == 0) {
            text += 'e';
            text += std::to_string(static_cast<int>(next() % 80) - 40);
        }
        double expected = 0;
        // from_chars is given the digits without the minus, and the sign is put back afterwards.
        // For "-0" that negation yields negative zero, which the sign check below relies on.
        const char* begin = text.data() + (text[0] == '-');
        auto [end, error] = std::from_chars(begin, text.data() + text.size(), expected);
        // With at most 18 digits on each side of the point and these exponents, no literal can
        // overflow or underflow, so skipping errors hides no range case.
        if (error != std::errc() || end != text.data() + text.size())
            continue;  // no digits at all
        if (text[0] == '-')
            expected = -expected;
        // Bare, and with the rest of a line after it, so that both the byte
        // loop and the eight-byte reading are held to from_chars.
        const std::string line = text + ":10.0:28 rest of the line";
        for (std::string_view literal : {std::string_view(text), std::string_view(line)}) {
            field_cursor cursor{literal};
            double value = 0;
            ASSERT_TRUE(read_real(cursor, value)) << literal;
            ASSERT_EQ(value, expected) << literal;
            ASSERT_EQ(std::signbit(value), std::signbit(expected)) << literal;
            // Both views start with the literal and the longer one goes on with ':', so the cursor
            // must stop at the same position in each.
            ASSERT_EQ(cursor.position, text.size()) << literal;
        }
    }
}

}  // namespace
}  // namespace divaviv
