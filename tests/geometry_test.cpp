// SPDX-License-Identifier: MIT
#include "geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace divaviv {
namespace {

struct locator_case {
    const char* text;
    const char* upper;
    double east;  // the negated longitude member
    double north;
};

TEST(ParseLocator, GivesTheCentreOfTheSubsquare)
{
    const locator_case cases[] = {
        {"JO40HD", "JO40HD", 8.625, 50.1458333333333333},
        {"jo40hd", "JO40HD", 8.625, 50.1458333333333333},
        {"jO40hD", "JO40HD", 8.625, 50.1458333333333333},
        {"GF15VC", "GF15VC", -56.2083333333333333, -34.8958333333333333},
        {"AA00AA", "AA00AA", -179.9583333333333333, -89.9791666666666667},
        {"RR99XX", "RR99XX", 179.9583333333333333, 89.9791666666666667},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        locator_position position;
        ASSERT_TRUE(parse_locator(c.text, position));
        EXPECT_STREQ(position.text, c.upper);
        EXPECT_NEAR(-position.longitude, c.east, 1e-12);
        EXPECT_NEAR(position.latitude, c.north, 1e-12);
    }
}

TEST(ParseLocator, RejectsWrongLengthsAndCharactersOutOfRange)
{
    const char* rejected[] = {"SA00AA", "JS00AA", "JO4AHD", "JO40YD",  "JO40HY",
                              "JO40H",  "JO40HDX", "",      "@O40HD",  "J[40HD",
                              "JO/0HD", "JO4:HD", "JO40@D", "JO40H\x80", "\xC4O40HD"};
    for (const char* text : rejected) {
        SCOPED_TRACE(text);
        locator_position position;
        position.latitude = 12.5;
        EXPECT_FALSE(parse_locator(text, position));
        EXPECT_EQ(position.latitude, 12.5);  // untouched on failure
    }
}

struct course_case {
    double north, east;
    unsigned distance, bearing;
};

TEST(GreatCircle, DistancesAndBearingsFromJO40HD)
{
    locator_position own;
    ASSERT_TRUE(parse_locator("JO40HD", own));
    const course_case cases[] = {
        {51.0, 10.0, 136, 45},     {40.0, -74.0, 6248, 294}, {-33.9, 151.2, 16488, 74},
        {46.2, 6.1, 477, 204},     {60.0, 8.625, 1096, 0},   {50.0, 8.625, 16, 180},
        {own.latitude, 8.625, 0, 90},  // the sine floor makes the angle a right one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.north) + " " + std::to_string(c.east));
        EXPECT_EQ(great_circle_distance(own.longitude, own.latitude, -c.east, c.north), c.distance);
        EXPECT_EQ(great_circle_bearing(own.longitude, own.latitude, -c.east, c.north), c.bearing);
    }
}

TEST(GreatCircle, StaysInRangeAtTheExtremes)
{
    // Antipodes, poles and huge angles: the floors keep every value finite.
    locator_position corners[3];
    ASSERT_TRUE(parse_locator("AA00AA", corners[0]));
    ASSERT_TRUE(parse_locator("RR99XX", corners[1]));
    ASSERT_TRUE(parse_locator("JJ00AA", corners[2]));
    const double points[][2] = {{90, 0},      {-90, 0},   {0, 180},  {0, -180},  {89.98, 179.96},
                                {-89.98, -179.96}, {1e300, 1e300}, {-1e308, 1e308}, {0, 0},
                                {5e-324, -5e-324}};
    for (const auto& own : corners)
        for (const auto& p : points) {
            unsigned d = great_circle_distance(own.longitude, own.latitude, -p[1], p[0]);
            unsigned b = great_circle_bearing(own.longitude, own.latitude, -p[1], p[0]);
            EXPECT_LE(d, 20016u);
            EXPECT_LE(b, 359u);
        }
}

TEST(GreatCircle, SharedOriginGivesTheSameResultsAsTheSingleCalls)
{
    locator_position own;
    ASSERT_TRUE(parse_locator("GF15VC", own));
    great_circle_origin origin = make_origin(own.longitude, own.latitude);
    for (int lat = -90; lat <= 90; lat += 7)
        for (int lon = -180; lon <= 180; lon += 11) {
            double north = lat + 0.37, west = -(lon + 0.91);
            great_circle_course course = course_to(origin, west, north);
            EXPECT_EQ(course.distance, great_circle_distance(own.longitude, own.latitude, west, north));
            EXPECT_EQ(course.bearing, great_circle_bearing(own.longitude, own.latitude, west, north));
        }
}

}  // namespace
}  // namespace divaviv
