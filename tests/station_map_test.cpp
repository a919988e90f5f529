// SPDX-License-Identifier: MIT
// The chart's projection, held to the geometry of the result file.
#include "azimuthal_projection.h"
#include "geometry.h"
#include "land_table.h"
#include "station_map.h"
#include "svg_paths.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace divaviv {
namespace {

constexpr double pi = std::numbers::pi;
constexpr map_point centre = chart::centre;
constexpr double rim = chart::rim;

double radius(map_point p) { return std::hypot(p.x - centre.x, p.y - centre.y); }

std::string document(const station_map& chart)
{
    common::memory_sink sink;
    {
        common::text_writer out(sink);
        chart.write(out);
    }
    return sink.bytes();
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
    // 1000 km due east of JO40HD, as the course to it says.
    azimuthal_projection frankfurt(50.1458333, 8.625, centre, rim);
    double north_there = 0, east_there = 0;
    frankfurt.place_at(1000 / earth_radius_km, pi / 2, north_there, east_there);
    auto there = frankfurt.place(north_there, east_there);
    map_point expected = frankfurt.at_course(1000, 90);
    EXPECT_NEAR(there.point.x, expected.x, 1e-6);
    EXPECT_NEAR(there.point.y, expected.y, 1e-6);
    EXPECT_NEAR(there.point.x, centre.x + 1000 / (pi * earth_radius_km) * rim, 1e-6);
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
            map_point expected = projection.at_course(course.distance, course.bearing);
            // Half a kilometre and half a degree at the station's radius.
            double tolerance = (0.5 / (pi * earth_radius_km) + 0.5 * pi / 180 * course.distance / (pi * earth_radius_km)) * rim + 1e-6;
            ASSERT_LE(std::hypot(placed.point.x - expected.x, placed.point.y - expected.y), tolerance * 1.01)
                << station_north << " " << station_east;
        }
    }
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

// Land is traced finely enough that every straight piece is short: a coast
// that passes the antipode goes round by the rim, never across the disc.
TEST(StationMap, DrawsTheLandInShortPiecesAndJoinsItAlongTheRim)
{
    std::vector<locator_position> positions;
    for (const char* locator : {"JO62QM", "FN31PR", "QF56OD", "IN80DK", "BL11BH", "JA00AA", "BM04AT"}) {
        positions.emplace_back();
        ASSERT_TRUE(parse_locator(locator, positions.back()));
    }
    // Own positions whose antipode is a point of a coast itself, or lies
    // midway along one of its edges: the coast runs through the antipode.
    const std::int16_t* ring = land_points;
    for (std::size_t i = 0; i < land_ring_count; ring += 2 * land_ring_sizes[i], ++i)
        if (i % 40 == 5) {
            double east = (ring[2] + (i % 80 == 5 ? ring[4] : ring[2])) / 200.0;
            double north = (ring[3] + (i % 80 == 5 ? ring[5] : ring[3])) / 200.0;
            locator_position own;
            own.latitude = -north;
            own.longitude = east > 0 ? east - 180 : east + 180;  // of the antipode
            positions.push_back(own);
        }
    for (const locator_position& own : positions) {
        SCOPED_TRACE(std::to_string(own.latitude) + " N " + std::to_string(own.longitude) + " E");
        station_map chart(own, "test", {});
        const std::string svg = document(chart);
        for (const char* path : {"fill-rule=\"evenodd\"", "stroke=\"#9a8758\""}) {
            std::vector<testing_support::path_piece> pieces =
                testing_support::path_pieces(testing_support::path_data(svg, path));
            ASSERT_GT(pieces.size(), 5000u);
            double longest = 0;
            for (const auto& piece : pieces) {
                EXPECT_LE(radius({piece.x, piece.y}), rim + 0.1);
                if (piece.command == 'L')
                    longest = std::max(longest, std::hypot(piece.x - piece.x0, piece.y - piece.y0));
                if (piece.command == 'A') {
                    EXPECT_NEAR(piece.radius, rim, 0.2);
                    EXPECT_NEAR(radius({piece.x0, piece.y0}), rim, 0.3);
                    EXPECT_NEAR(radius({piece.x, piece.y}), rim, 0.3);
                }
            }
            EXPECT_LE(longest, 3.0);
        }
    }
}

// The own position as the title writes it: hemisphere letters, no minus
// sign, a value that rounds to nothing counted north and east.
TEST(MapPositionText, WritesHemispheresNotSigns)
{
    const struct {
        double north, east;
        const char* text;
    } cases[] = {
        {52.5208, 13.375, "52.52N 13.38O"},     // north east
        {41.7292, -72.7083, "41.73N 72.71W"},   // north west
        {-33.8542, 151.2083, "33.85S 151.21O"}, // south east
        {-22.9, -43.2, "22.90S 43.20W"},        // south west
        {0.0, 10.0, "0.00N 10.00O"},            // on the equator
        {-0.004, -0.004, "0.00N 0.00O"},        // rounds to it, from the south west
        {-0.006, 179.9583, "0.01S 179.96O"},
        {10.0, -179.9583, "10.00N 179.96W"},    // either side of the date line
        {10.0, 180.0, "10.00N 180.00O"},
        {-10.0, -180.0, "10.00S 180.00W"},
        {89.9792, -0.0417, "89.98N 0.04W"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map_position_text(c.north, c.east), c.text) << c.north << ' ' << c.east;
}

// A chart to a radius: the rim stands for that distance, land stays inside
// the disc and the rings come at a round step.
TEST(StationMap, ClipsTheLandToTheRadius)
{
    locator_position own;
    ASSERT_TRUE(parse_locator("JO62QM", own));
    for (double radius_km : {100.0, 3000.0, 12345.0, 20015.0}) {
        SCOPED_TRACE(radius_km);
        station_map chart(own, "JO62QM", {radius_km, ""});
        EXPECT_NEAR(chart.projection().rim_km(), radius_km, 1e-9);
        const std::string svg = document(chart);
        for (const char* path : {"fill-rule=\"evenodd\"", "stroke=\"#9a8758\""}) {
            std::vector<testing_support::path_piece> pieces =
                testing_support::path_pieces(testing_support::path_data(svg, path));
            ASSERT_FALSE(pieces.empty());
            for (const auto& piece : pieces) {
                ASSERT_LE(radius({piece.x, piece.y}), rim + 0.1);
                if (piece.command == 'L') {
                    ASSERT_LE(std::hypot(piece.x - piece.x0, piece.y - piece.y0), 3.0);
                }
            }
        }
    }
}

// Within 100 km of a place inland all the disc is land.
TEST(StationMap, ADiscInsideALandIsAllLand)
{
    locator_position own;
    ASSERT_TRUE(parse_locator("LO88AA", own));  // the Urals, far from any coast
    station_map chart(own, "LO88AA", {100, ""});
    const std::string svg = document(chart);
    std::vector<testing_support::path_piece> pieces =
        testing_support::path_pieces(testing_support::path_data(svg, "fill-rule=\"evenodd\""));
    std::size_t arcs = 0;
    for (const auto& piece : pieces)
        arcs += piece.command == 'A' && std::abs(piece.radius - rim) < 0.2;
    EXPECT_GE(arcs, 2u);
}

}  // namespace
}  // namespace divaviv
