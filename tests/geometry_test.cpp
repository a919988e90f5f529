// SPDX-License-Identifier: MIT
#include "geometry.h"

#include "geometry_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace divaviv {
namespace {

// These tests check the path from a locator to a course: parse_locator turns the text into the
// centre of its square, make_origin prepares that point, and course_to gives distance and bearing
// from it to another point. Fixed tables cover the values, the exact order of the sums, the
// rejected texts and known courses. A sweep then holds course_to to the separately written
// formulas in geometry_reference.h. Longitudes are positive towards the east here, but towards the
// west in those formulas.
struct locator_case {
    const char* text;
    const char* upper;
    double east;
    double north;
};

TEST(ParseLocator, GivesTheCentreOfTheSquareNamed)
{
    // For JO40HD the longitude is 9 * 20 + 4 * 2 + 7 / 12, plus half a subsquare, 1 / 24, minus
    // 180, which is 8.625. The latitude is 14 * 10 + 0 + 3 / 24 + 1 / 48 - 90, about 50.1458.
    const locator_case cases[] = {
        {"JO40HD", "JO40HD", 8.625, 50.1458333333333333},
        {"jo40hd", "JO40HD", 8.625, 50.1458333333333333},
        {"jO40hD", "JO40HD", 8.625, 50.1458333333333333},
        {"GF15VC", "GF15VC", -56.2083333333333333, -34.8958333333333333},
        {"AA00AA", "AA00AA", -179.9583333333333333, -89.9791666666666667},
        {"RR99XX", "RR99XX", 179.9583333333333333, 89.9791666666666667},
        // A square: two degrees by one, its centre.
        {"KP20", "KP20", 25.0, 60.5},
        {"kp20", "KP20", 25.0, 60.5},
        {"AA00", "AA00", -179.0, -89.5},
        {"RR99", "RR99", 179.0, 89.5},
        // An extended square: a tenth of a subsquare each way.
        {"JO40HD27", "JO40HD27", 8.5833333333333333 + 2 / 120.0 + 1 / 240.0,
         50.125 + 7 / 240.0 + 1 / 480.0},
        {"AA00AA00", "AA00AA00", -180 + 1 / 240.0, -90 + 1 / 480.0},
        {"RR99XX99", "RR99XX99", 180 - 1 / 240.0, 90 - 1 / 480.0},
        // And its 24 by 24 subsquares, letters in either case.
        {"JO40HD27LK", "JO40HD27LK", 8.5833333333333333 + 2 / 120.0 + 11 / 2880.0 + 1 / 5760.0,
         50.125 + 7 / 240.0 + 10 / 5760.0 + 1 / 11520.0},
        {"jo40hd27lk", "JO40HD27LK", 8.5833333333333333 + 2 / 120.0 + 11 / 2880.0 + 1 / 5760.0,
         50.125 + 7 / 240.0 + 10 / 5760.0 + 1 / 11520.0},
        {"AA00AA00AA", "AA00AA00AA", -180 + 1 / 5760.0, -90 + 1 / 11520.0},
        {"RR99XX99XX", "RR99XX99XX", 180 - 1 / 5760.0, 90 - 1 / 11520.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        locator_position position;
        ASSERT_TRUE(parse_locator(c.text, position));
        EXPECT_STREQ(position.text, c.upper);
        // The tolerance allows for the rounded decimals of the table; the next test compares exact
        // values.
        EXPECT_NEAR(position.longitude, c.east, 1e-12);
        EXPECT_NEAR(position.latitude, c.north, 1e-12);
    }
}

// The sums in the order written, rounded at every step, so that every
// platform gives the same bits.
TEST(ParseLocator, SumsInTheOrderWrittenForEveryLength)
{
    struct bits_case {
        const char* text;
        double east, north;
    };
    // Letters count from 0, so J is 9 and O is 14. In each pair the first character belongs to the
    // longitude and the second to the latitude.
    const int f1 = 'J' - 'A', f2 = 'O' - 'A', s1 = 4, s2 = 0, q1 = 'H' - 'A', q2 = 'D' - 'A', e1 = 2, e2 = 7;
    const int x1 = 'L' - 'A', x2 = 'K' - 'A';
    // Adds strictly from left to right, starting from 0, which leaves the first term exact.
    // Reordering the terms or folding 180 and -360 into -180 could change the last bits and fail
    // the exact comparison below.
    auto sum = [](std::initializer_list<double> terms) {
        double total = 0;
        for (double t : terms)
            total = total + t;
        return total;
    };
    const bits_case cases[] = {
        {"JO40", sum({f1 * 20.0, 180.0, s1 * 2.0, 1.0, -360.0}), sum({f2 * 10.0, double(s2), 0.5, -90.0})},
        {"JO40HD", sum({f1 * 20.0, 180.0, s1 * 2.0, q1 / 12.0, 1.0 / 24.0, -360.0}),
         sum({f2 * 10.0, double(s2), q2 / 24.0, 1.0 / 48.0, -90.0})},
        {"JO40HD27", sum({f1 * 20.0, 180.0, s1 * 2.0, q1 / 12.0, e1 / 120.0, 1.0 / 240.0, -360.0}),
         sum({f2 * 10.0, double(s2), q2 / 24.0, e2 / 240.0, 1.0 / 480.0, -90.0})},
        {"JO40HD27LK",
         sum({f1 * 20.0, 180.0, s1 * 2.0, q1 / 12.0, e1 / 120.0, x1 / 2880.0, 1.0 / 5760.0, -360.0}),
         sum({f2 * 10.0, double(s2), q2 / 24.0, e2 / 240.0, x2 / 5760.0, 1.0 / 11520.0, -90.0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        locator_position position;
        ASSERT_TRUE(parse_locator(c.text, position));
        EXPECT_EQ(position.longitude, c.east);
        EXPECT_EQ(position.latitude, c.north);
    }
}

TEST(ParseLocator, RejectsWrongLengthsAndCharactersOutOfRange)
{
    // Fields run from A to R, squares from 0 to 9 and subsquares from A to X. The characters '/',
    // ':', '@' and '[' are the direct neighbours of the digits and capital letters, so they catch
    // a range check that is off by one.
    const char* rejected[] = {
        "SA00AA", "JS00AA", "JO4AHD", "JO40YD", "JO40HY", "JO40H", "JO40HDX", "", "@O40HD", "J[40HD",
        "JO/0HD", "JO4:HD", "JO40@D", "JO40H\x80", "\xC4O40HD",
        // Two characters are too coarse; odd lengths and the ends of each range.
        "JO", "J", "JO4", "JO40HD2", "JO40HD27L", "JO40HD27LKX", "JO40HD27LK00",
        "SO40", "JS40", "JO/0", "JO4:", "JO40HD/7", "JO40HD2:", "JO40HD27YA", "JO40HD27AY",
        "JO40HD27@A", "JO40HD27A[", "JO40HDAB", "JO40HD27LK ", " JO40",
    };
    for (const char* text : rejected) {
        SCOPED_TRACE(text);
        locator_position position;
        // Set beforehand so that a parser which writes its result before it has checked the whole
        // text is caught.
        position.latitude = 12.5;
        EXPECT_FALSE(parse_locator(text, position));
        EXPECT_EQ(position.latitude, 12.5);  // untouched on failure
    }
}

// Latitude comes first, as in the arguments of course_to, although a locator names longitude
// first. The bearing is in whole degrees clockwise from north.
struct course_case {
    double north, east;
    unsigned distance, bearing;
};

TEST(GreatCircle, DistancesAndBearingsFromJO40HD)
{
    locator_position own;
    ASSERT_TRUE(parse_locator("JO40HD", own));
    const great_circle_origin origin = make_origin(own.latitude, own.longitude);
    // The point at 60 north lies on the origin's own meridian, 9.854 degrees away. At about 111.2
    // a degree that is 1095.8, rounded to 1096, with bearing 0; the point just south gives 180.
    const course_case cases[] = {
        {51.0, 10.0, 136, 45},     {40.0, -74.0, 6248, 294}, {-33.9, 151.2, 16488, 74},
        {46.2, 6.1, 477, 204},     {60.0, 8.625, 1096, 0},   {50.0, 8.625, 16, 180},
        {own.latitude, 8.625, 0, 90},  // the sine floor makes the angle a right one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.north) + " " + std::to_string(c.east));
        great_circle_course course = course_to(origin, c.north, c.east);
        EXPECT_EQ(course.distance, c.distance);
        EXPECT_EQ(course.bearing, c.bearing);
    }
}

TEST(GreatCircle, StaysInRangeAtTheExtremes)
{
    // Antipodes, poles and huge angles: the floors keep every value finite.
    locator_position corners[3];
    // The first two corners lie about 0.02 degrees from the south and north poles, and the third
    // lies next to latitude 0, longitude 0. The points {0, 180} and {0, -180} are thus almost
    // opposite the third.
    ASSERT_TRUE(parse_locator("AA00AA", corners[0]));
    ASSERT_TRUE(parse_locator("RR99XX", corners[1]));
    ASSERT_TRUE(parse_locator("JJ00AA", corners[2]));
    const double points[][2] = {{90, 0},      {-90, 0},   {0, 180},  {0, -180},  {89.98, 179.96},
                                {-89.98, -179.96}, {1e300, 1e300}, {-1e308, 1e308}, {0, 0},
                                {5e-324, -5e-324}};
    for (const auto& own : corners)
        for (const auto& p : points) {
            great_circle_course course = course_to(make_origin(own.latitude, own.longitude), p[0], p[1]);
            // No course can be longer than half the circumference, pi * 6371.221 = 20015.8, which
            // rounds to 20016.
            EXPECT_LE(course.distance, 20016u);
            // A bearing that rounds to 360 has to be given as 0.
            EXPECT_LE(course.bearing, 359u);
        }
}

// The shared origin, the east-positive interface and the one negation inside
// must give, bit for bit, what the formulas give computed afresh with
// west-positive longitudes.
TEST(GreatCircle, CoursesFromASharedOriginMatchTheFormulasComputedAfresh)
{
    for (const char* locator : {"GF15VC", "JO40HD", "AA00AA", "RR99XX", "KP20", "JO62QM12AB"}) {
        SCOPED_TRACE(locator);
        locator_position own;
        ASSERT_TRUE(parse_locator(locator, own));
        // One origin serves the whole sweep below, so any state left behind by one course would
        // show as a mismatch in a later one.
        const great_circle_origin origin = make_origin(own.latitude, own.longitude);
        for (int lat = -90; lat <= 90; lat += 7)
            for (int lon = -180; lon <= 180; lon += 11) {
                // The offsets keep the points off whole degrees. Latitudes run from -89.63 to
                // 85.37 and longitudes from -179.09 to 172.91.
                const double north = lat + 0.37, east = lon + 0.91;
                great_circle_course course = course_to(origin, north, east);
                // The reference takes longitude before latitude, and both longitudes are negated
                // to make west positive. Negating just one would change the difference between
                // them, and with it the distance.
                EXPECT_EQ(course.distance,
                          testing_support::great_circle_distance(-own.longitude, own.latitude, -east, north));
                // The sign of the longitude difference chooses the side. From 8.625 east to 10
                // east the negated values differ by -8.625 + 10 = 1.375, which is positive, so the
                // angle stays below 180; a negative difference turns it into 360 minus the angle.
                EXPECT_EQ(course.bearing,
                          testing_support::great_circle_bearing(-own.longitude, own.latitude, -east, north));
            }
    }
}

}  // namespace
}  // namespace divaviv
