// SPDX-License-Identifier: MIT
// The land as traced through the projection: short pieces, joined along the
// rim, never outside the disc, on maps to the antipode and to a radius.
#include "azimuthal_projection.h"
#include "geometry.h"
#include "land_outline.h"
#include "land_table.h"
#include "map_chart.h"
#include "svg_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace divaviv {
namespace {

constexpr map_point centre = chart::centre;
constexpr double rim = chart::rim;

double radius(double x, double y) { return std::hypot(x - centre.x, y - centre.y); }

// Checks both paths: every point inside the disc, every straight piece at
// most `longest` pixels, every arc on the rim; the count of pieces.
void expect_inside(const land_paths& land, double longest, std::size_t fewest_pieces)
{
    for (const std::string* data : {&land.fill, &land.outline}) {
        const std::vector<testing_support::path_piece> pieces = testing_support::path_pieces(*data);
        ASSERT_GE(pieces.size(), fewest_pieces);
        double seen = 0;
        for (const auto& piece : pieces) {
            ASSERT_LE(radius(piece.x, piece.y), rim + 0.1);
            if (piece.command == 'L')
                seen = std::max(seen, std::hypot(piece.x - piece.x0, piece.y - piece.y0));
            if (piece.command == 'A') {
                EXPECT_NEAR(piece.radius, rim, 0.2);
                EXPECT_NEAR(radius(piece.x0, piece.y0), rim, 0.3);
                EXPECT_NEAR(radius(piece.x, piece.y), rim, 0.3);
            }
        }
        EXPECT_LE(seen, longest);
    }
}

// Land is traced finely enough that every straight piece is short: a coast
// that passes the antipode goes round by the rim, never across the disc.
TEST(LandOutline, DrawsTheLandInShortPiecesAndJoinsItAlongTheRim)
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
        expect_inside(trace_land(azimuthal_projection(own.latitude, own.longitude, centre, rim)), 3.0, 5000);
    }
}

// A chart to a radius: the land stays inside the disc.
TEST(LandOutline, ClipsTheLandToTheRadius)
{
    locator_position own;
    ASSERT_TRUE(parse_locator("JO62QM", own));
    for (double radius_km : {100.0, 3000.0, 12345.0, 20015.0}) {
        SCOPED_TRACE(radius_km);
        expect_inside(trace_land(azimuthal_projection(own.latitude, own.longitude, centre, rim,
                                                      radius_km / earth_radius_km)),
                      3.0, 1);
    }
}

// Within 100 km of a place inland all the disc is land: the rim circle.
TEST(LandOutline, ADiscInsideALandIsAllLand)
{
    locator_position own;
    ASSERT_TRUE(parse_locator("LO88AA", own));  // the Urals, far from any coast
    const land_paths land =
        trace_land(azimuthal_projection(own.latitude, own.longitude, centre, rim, 100 / earth_radius_km));
    std::size_t arcs = 0;
    for (const auto& piece : testing_support::path_pieces(land.fill))
        arcs += piece.command == 'A' && std::abs(piece.radius - rim) < 0.2;
    EXPECT_GE(arcs, 2u);
    EXPECT_TRUE(land.outline.empty());
}

}  // namespace
}  // namespace divaviv
