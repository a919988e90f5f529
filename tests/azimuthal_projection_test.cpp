// SPDX-License-Identifier: MIT
// The chart's projection, held to the geometry of the result file.
#include "azimuthal_projection.h"
#include "geometry.h"
#include "map_chart.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>

namespace divaviv {
namespace {

constexpr double pi = std::numbers::pi;
constexpr map_point centre = chart::centre;
constexpr double rim = chart::rim;

double radius(map_point p) { return std::hypot(p.x - centre.x, p.y - centre.y); }

// Where a course from the centre lies on a chart to the antipode: the
// bearing is the angle from up, the distance the radius.
map_point at_course(double distance_km, double bearing_degrees)
{
    const double r = distance_km / chart::half_circumference_km * rim, b = bearing_degrees * pi / 180;
    return {centre.x + r * std::sin(b), centre.y - r * std::cos(b)};
}

TEST(AzimuthalProjection, PutsTheOwnPositionInTheMiddleAndItsAntipodeOnTheRim)
{
    for (auto [north, east] : {std::pair{50.1458, 8.625}, std::pair{-33.85, 151.21}, std::pair{-89.98, 0.04},
                               std::pair{0.0, 0.0}}) {
        SCOPED_TRACE(std::to_string(north) + " " + std::to_string(east));
        azimuthal_projection projection(north, east, centre, rim);
        auto own = projection.place(north, east);
        EXPECT_NEAR(own.point.x, centre.x, 1e-9);
        EXPECT_NEAR(own.point.y, centre.y, 1e-9);
        auto antipode = projection.place(-north, east > 0 ? east - 180 : east + 180);
        EXPECT_NEAR(antipode.angle, pi, 1e-6);
        EXPECT_NEAR(radius(antipode.point), rim, 1e-3);
    }
}

TEST(AzimuthalProjection, PutsAPlaceDueEastToTheRightAtItsDistance)
{
    // On the equator a quarter of the way round is a quarter of the
    // circumference; north is up, east to the right.
    azimuthal_projection projection(0, 0, centre, rim);
    auto east = projection.place(0, 90);
    EXPECT_NEAR(east.point.x, centre.x + rim / 2, 1e-9);
    EXPECT_NEAR(east.point.y, centre.y, 1e-9);
    auto north = projection.place(45, 0);
    EXPECT_NEAR(north.point.x, centre.x, 1e-9);
    EXPECT_NEAR(north.point.y, centre.y - rim / 4, 1e-9);
    // 1000 km due east of JO40HD.
    azimuthal_projection frankfurt(50.1458333, 8.625, centre, rim);
    double north_there = 0, east_there = 0;
    frankfurt.place_at(1000 / earth_radius_km, pi / 2, north_there, east_there);
    auto there = frankfurt.place(north_there, east_there);
    EXPECT_NEAR(there.point.x, centre.x + 1000 / chart::half_circumference_km * rim, 1e-6);
    EXPECT_NEAR(there.point.y, centre.y, 1e-6);
}

// Where the result file's distance and bearing put a station is where the
// projection puts its position, to within their rounding.
TEST(AzimuthalProjection, AgreesWithTheResultFileOnEveryStation)
{
    testing_support::random_bits random(5);
    for (auto [north, east] : {std::pair{52.52, 13.375}, std::pair{-33.85, 151.21}, std::pair{21.31, -157.88}}) {
        azimuthal_projection projection(north, east, centre, rim);
        great_circle_origin origin = make_origin(north, east);
        for (int i = 0; i < 20000; ++i) {
            double station_north = random.below(17'800'001) / 100'000.0 - 89.0;
            double station_east = random.below(36'000'000) / 100'000.0 - 180.0;
            great_circle_course course = course_to(origin, station_north, station_east);
            auto placed = projection.place(station_north, station_east);
            if (course.distance < 50 || course.distance > 19'950)
                continue;  // where a bearing is no direction
            map_point expected = at_course(course.distance, course.bearing);
            // Half a kilometre and half a degree at the station's radius.
            double tolerance = (0.5 + 0.5 * pi / 180 * course.distance) / chart::half_circumference_km * rim + 1e-6;
            ASSERT_LE(std::hypot(placed.point.x - expected.x, placed.point.y - expected.y), tolerance * 1.01)
                << station_north << " " << station_east;
        }
    }
}

// From the terms its course worked out a station lands within a billionth
// of a pixel of where place() puts it; near the centre and the antipode,
// where the course's angle is the less exact, it is not placed so.
TEST(AzimuthalProjection, PlacesFromTheCoursesTermsWhereThePlaceItselfWouldPutIt)
{
    testing_support::random_bits random(13);
    for (auto [north, east] : {std::pair{52.52, 13.375}, std::pair{-89.9, 0.0}, std::pair{89.95, -179.99},
                               std::pair{0.0, 179.99}, std::pair{-33.85, 151.21}}) {
        SCOPED_TRACE(std::to_string(north) + " " + std::to_string(east));
        const azimuthal_projection projection(north, east, centre, rim);
        const great_circle_origin origin = make_origin(north, east);
        auto both = [&](double station_north, double station_east) {
            const latitude_terms latitude = latitude_terms_of(station_north);
            course_terms terms;
            course_to(origin, station_north, station_east, latitude, &terms);
            return std::pair{projection.place(station_north, station_east, latitude),
                             projection.place_from_course(latitude, terms)};
        };
        int placed_so = 0;
        for (int i = 0; i < 50000; ++i) {
            const double station_north = random.below(18'000'001) / 100'000.0 - 90.0;
            const double station_east = random.below(36'000'000) / 100'000.0 - 180.0;
            const auto [exact, near] = both(station_north, station_east);
            if (!near)
                continue;
            ++placed_so;
            ASSERT_LE(std::hypot(near->x - exact.point.x, near->y - exact.point.y), 1e-9)
                << station_north << " " << station_east;
        }
        EXPECT_GT(placed_so, 49000);
        EXPECT_FALSE(both(north, east).second);
        EXPECT_FALSE(both(-north, east + 180).second);
    }
    // Without the terms, nothing.
    const azimuthal_projection projection(52.52, 13.375, centre, rim);
    EXPECT_FALSE(projection.place_from_course(latitude_terms_of(10), course_terms{}));
}

TEST(AzimuthalProjection, FindsThePlaceAtAnAngleAndBearing)
{
    azimuthal_projection projection(-33.85, 151.21, centre, rim);
    for (double angle : {0.1, 1.0, 2.0, 3.1})
        for (double bearing : {0.0, 1.0, 3.0, 5.5}) {
            double north = 0, east = 0;
            projection.place_at(angle, bearing, north, east);
            auto placed = projection.place(north, east);
            EXPECT_NEAR(placed.angle, angle, 1e-9);
            double seen = std::atan2(placed.point.x - centre.x, centre.y - placed.point.y);
            EXPECT_NEAR(std::remainder(seen - bearing, 2 * pi), 0, 1e-9);
        }
}

// Reading a point of the chart back gives the place drawn there, on charts
// to the antipode and to a radius; beyond the rim there is none.
TEST(AzimuthalProjection, LocatesThePlaceAPointShows)
{
    testing_support::random_bits random(7);
    for (double rim_km : {chart::half_circumference_km, 12345.0, 3000.0, 100.0}) {
        SCOPED_TRACE(rim_km);
        azimuthal_projection projection(-33.85, 151.21, centre, rim, rim_km / earth_radius_km);
        for (int i = 0; i < 2000; ++i) {
            const map_point p{centre.x - rim + random.below(8'801) / 10.0, centre.y - rim + random.below(8'801) / 10.0};
            double north = 0, east = 0;
            const bool inside = projection.locate(p, north, east);
            ASSERT_EQ(inside, radius(p) <= rim) << p.x << " " << p.y;
            if (!inside || radius(p) > rim - 0.5)
                continue;  // near the antipode a hair of the chart is a wide place
            const map_point back = projection.place(north, east).point;
            ASSERT_NEAR(back.x, p.x, 1e-6) << p.x << " " << p.y;
            ASSERT_NEAR(back.y, p.y, 1e-6) << p.x << " " << p.y;
        }
    }
}

// A chart to a radius puts that distance on the rim.
TEST(AzimuthalProjection, PutsTheRadiusOnTheRim)
{
    for (double radius_km : {100.0, 3000.0, 12345.0}) {
        SCOPED_TRACE(radius_km);
        azimuthal_projection projection(52.52, 13.375, centre, rim, radius_km / earth_radius_km);
        EXPECT_NEAR(projection.rim_km(), radius_km, 1e-9);
        double north = 0, east = 0;
        projection.place_at(radius_km / earth_radius_km, 1.0, north, east);
        EXPECT_NEAR(radius(projection.place(north, east).point), rim, 1e-6);
    }
}

// The map of a long list takes each station's latitude terms from its
// course instead of working them out again; the chart must not move by a
// bit for it. Held to the projection written out with its own sines and
// cosines, as it was before it took them.
TEST(AzimuthalProjection, PlacesAStationByItsCoursesLatitudeTermsToTheBit)
{
    auto own_sines = [](const azimuthal_projection& projection, double own_north, double own_east, double north,
                        double east) {
        const double degree = pi / 180, phi = north * degree, lambda = east * degree;
        const double o = own_north * degree, l = own_east * degree;
        const double p[3] = {std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)};
        const double own[3] = {std::cos(o) * std::cos(l), std::cos(o) * std::sin(l), std::sin(o)};
        const double east_of_own[3] = {-std::sin(l), std::cos(l), 0};
        const double north_of_own[3] = {-std::sin(o) * std::cos(l), -std::sin(o) * std::sin(l), std::cos(o)};
        auto dot = [&p](const double(&v)[3]) { return p[0] * v[0] + p[1] * v[1] + p[2] * v[2]; };
        const double towards_east = dot(east_of_own), towards_north = dot(north_of_own);
        const double across = std::sqrt(towards_east * towards_east + towards_north * towards_north);
        const double to_own = dot(own);
        const double r = std::atan2(across, to_own) / projection.rim_angle() * projection.rim_radius();
        return map_point{centre.x + r * towards_east / across, centre.y - r * towards_north / across};
    };
    testing_support::random_bits random(34);
    for (auto [own_north, own_east] : {std::pair{52.52, 13.38}, std::pair{-33.85, 151.21}, std::pair{0.0, -179.9}}) {
        azimuthal_projection projection(own_north, own_east, centre, rim);
        for (int i = 0; i < 20000; ++i) {
            const double north = (static_cast<double>(random.below(1800001)) - 900000) / 10000;
            const double east = (static_cast<double>(random.below(3600001)) - 1800000) / 10000;
            const auto placed = projection.place(north, east, latitude_terms_of(north));
            const map_point expected = own_sines(projection, own_north, own_east, north, east);
            ASSERT_EQ(placed.point.x, expected.x) << north << " " << east;
            ASSERT_EQ(placed.point.y, expected.y) << north << " " << east;
        }
    }
}

}  // namespace
}  // namespace divaviv
