// SPDX-License-Identifier: MIT
// The night side as drawn: every point of the terminator read back from the
// chart has the sun at sunset's height, and the areas hold the places where
// the sun is that low, on charts to the antipode and to a radius, with the
// sun overhead near the centre or the antipode, in polar night and day.
#include "azimuthal_projection.h"
#include "map_chart.h"
#include "night_side.h"
#include "sun_position.h"
#include "svg_paths.h"
#include "utc_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace divaviv {
namespace {

constexpr map_point centre = chart::centre;
constexpr double rim = chart::rim;

// One chart to draw: its middle in degrees north and east, the moment, and how far it reaches. The
// flag terminator is the expected answer to whether the sunset line crosses the chart at all.
struct night_case {
    const char* name;
    double own_north, own_east;
    const char* time;
    double radius_km;  // 0: to the antipode
    bool terminator;   // on the chart
};

// The text has to be one that parse_utc_time accepts, since the result is dereferenced straight
// away.
utc_seconds moment(const char* text) { return *parse_utc_time(text, 0); }

// The sun overhead at `time`, or its antipode.
sun_position sun_of(const char* time) { return sun_at(moment(time)); }
double subsolar_north(const char* time) { return sun_of(time).subsolar_north; }
double subsolar_east(const char* time) { return sun_of(time).subsolar_east; }
double antisolar_east(const char* time)
{
    const double east = subsolar_east(time);
    // Turns the longitude by half a circle and stays within -180 to 180: 45 becomes -135, -30
    // becomes 150, and 0 becomes 180.
    return east > 0 ? east - 180 : east + 180;
}

// The rows for the sun overhead and at the antipode compute their middle from the sun's position
// at the row's own moment. The time therefore stands several times in such a row, and all of them
// must be changed together.
std::vector<night_case> cases()
{
    return {
        {"JO62QM at the June solstice", 52.52, 13.375, "2027-06-21T18:00Z", 0, true},
        {"JO62QM at an equinox", 52.52, 13.375, "2027-03-20T12:00Z", 0, true},
        {"JO62QM at dusk, 3000 km", 52.52, 13.375, "2027-01-03T15:30Z", 3000, true},
        {"JO62QM at noon in June, 3000 km", 52.52, 13.375, "2027-06-21T11:00Z", 3000, false},
        {"JO62QM at midnight, 3000 km", 52.52, 13.375, "2027-01-03T23:00Z", 3000, false},
        {"JO62QM at dusk, 12345 km", 52.52, 13.375, "2027-01-03T15:30Z", 12345, true},
        {"Svalbard in polar night", 78.2, 15.6, "2027-12-21T12:00Z", 1000, false},
        {"Svalbard in polar night, to the antipode", 78.2, 15.6, "2027-12-21T12:00Z", 0, true},
        {"Svalbard in polar day", 78.2, 15.6, "2027-06-21T00:00Z", 1000, false},
        {"the North Pole at an equinox", 90, 0, "2027-03-20T14:25Z", 0, true},
        {"the South Pole at an equinox, 500 km", -90, 0, "2027-09-23T06:00Z", 500, true},
        {"the sun overhead", subsolar_north("2027-04-10T09:00Z"), subsolar_east("2027-04-10T09:00Z"),
         "2027-04-10T09:00Z", 0, true},
        {"the sun overhead, 100 km", subsolar_north("2027-04-10T09:00Z"), subsolar_east("2027-04-10T09:00Z"),
         "2027-04-10T09:00Z", 100, false},
        {"the sun at the antipode", -subsolar_north("2027-04-10T09:00Z"), antisolar_east("2027-04-10T09:00Z"),
         "2027-04-10T09:00Z", 0, true},
        {"the sun near the antipode", -subsolar_north("2027-04-10T09:00Z") + 0.3,
         antisolar_east("2027-04-10T09:00Z") - 0.2, "2027-04-10T09:00Z", 0, true},
        {"Sydney in 1950", -33.85, 151.21, "1950-12-21T08:00Z", 0, true},
        {"Hawaii in 2100", 21.31, -157.88, "2100-06-21T05:00Z", 12345, true},
    };
}

azimuthal_projection projection_of(const night_case& c)
{
    // The projection takes its reach as an angle at the Earth's centre, so kilometres are divided
    // by the Earth's radius: 3000 km come to about 0.47 radians. A radius of 0 picks the
    // constructor without a reach.
    return c.radius_km > 0 ? azimuthal_projection(c.own_north, c.own_east, centre, rim, c.radius_km / earth_radius_km)
                           : azimuthal_projection(c.own_north, c.own_east, centre, rim);
}

TEST(NightSide, DrawsTheTerminatorWhereTheSunSets)
{
    for (const night_case& c : cases()) {
        SCOPED_TRACE(c.name);
        const azimuthal_projection projection = projection_of(c);
        const sun_position sun = sun_at(moment(c.time));
        const night_paths paths = trace_night_side(projection, sun);
        const std::vector<testing_support::path_piece> pieces = testing_support::path_pieces(paths.terminator);
        // An empty path is right where the row says that the line misses the chart, as in polar
        // night within 1000 km. The loop below then has nothing to do and worst stays 0.
        EXPECT_EQ(!pieces.empty(), c.terminator);
        double worst = 0;
        for (const auto& piece : pieces) {
            // Each point drawn, and the middle of each piece.
            std::vector<map_point> samples{{piece.x, piece.y}};
            // A straight piece is a chord of the curved line and strays furthest from it near its
            // middle, so that point is tested as well as the end. Other commands add just their
            // end point.
            if (piece.command == 'L')
                samples.push_back({(piece.x0 + piece.x) / 2, (piece.y0 + piece.y) / 2});
            for (map_point p : samples) {
                // The tenth of a unit is slack for points lying on the rim itself. Being an
                // ASSERT, it ends the whole test before a point off the chart is handed to locate.
                ASSERT_LE(std::hypot(p.x - centre.x, p.y - centre.y), rim + 0.1);
                double north = 0, east = 0;
                projection.locate(p, north, east);
                // Keeps the largest error in degrees over the whole line, so that one bad point
                // cannot be hidden by many good ones.
                worst = std::max(worst, std::abs(sun_altitude(sun, north, east) - sunset_altitude));
            }
        }
        EXPECT_LE(worst, 0.05);
        RecordProperty(c.name, std::to_string(worst));
    }
}

// Lays a square grid over the chart and asks two independent sources about each point kept: the
// sun's altitude computed for the place, and the polygons drawn.
TEST(NightSide, ShadesWhereTheSunIsDownAndNothingElse)
{
    for (const night_case& c : cases()) {
        SCOPED_TRACE(c.name);
        const azimuthal_projection projection = projection_of(c);
        const sun_position sun = sun_at(moment(c.time));
        const night_paths paths = trace_night_side(projection, sun);
        const auto twilight = testing_support::path_polygons(testing_support::path_pieces(paths.twilight));
        const auto night = testing_support::path_polygons(testing_support::path_pieces(paths.night));
        std::size_t checked = 0, seen_night = 0, seen_twilight = 0, wrong = 0;
        // Steps of 4.7 units sample the square around the disc in both directions, and a finer
        // step makes the test slower by its square.
        for (double y = centre.y - rim; y <= centre.y + rim; y += 4.7)
            for (double x = centre.x - rim; x <= centre.x + rim; x += 4.7) {
                // Drops the corners of the square, which lie off the chart, and a strip one unit
                // wide inside the rim, where the areas have their outer edge.
                if (std::hypot(x - centre.x, y - centre.y) > rim - 1)
                    continue;
                double north = 0, east = 0;
                projection.locate({x, y}, north, east);
                const double altitude = sun_altitude(sun, north, east);
                // A pixel's width of the chart either side of a line is
                // left out: there the pieces' chords may stray.
                const double pixel = projection.rim_angle() / rim * 180 / std::numbers::pi;
                // The width is in degrees like the altitudes. On a chart to the antipode the rim
                // is 180 degrees out, so a rim of 360 units would give a width of half a degree.
                if (std::abs(altitude - sunset_altitude) < pixel || std::abs(altitude - civil_dusk_altitude) < pixel)
                    continue;
                // By the even-odd rule a point enclosed by two outlines counts as outside, so an
                // area may have a hole drawn as a second outline.
                const bool in_night = testing_support::inside_even_odd(night, x, y);
                const bool in_twilight = testing_support::inside_even_odd(twilight, x, y);
                ++checked;
                seen_night += in_night;
                seen_twilight += in_twilight;
                // The two areas must not overlap. With civil dusk at the usual -6 degrees, a sun
                // at -10 belongs to the night and not to the twilight, and a sun at -3 the other
                // way round. A point wrong in both areas counts once.
                if (in_night != (altitude < civil_dusk_altitude) ||
                    in_twilight != (altitude < sunset_altitude && altitude >= civil_dusk_altitude)) {
                    // The count goes up in the condition itself, so it covers every mismatch while
                    // the first five alone are described.
                    if (++wrong <= 5)
                        ADD_FAILURE() << "at " << x << " " << y << " (" << north << " N " << east
                                      << " E) the sun stands at " << altitude << ", night " << in_night
                                      << ", twilight " << in_twilight;
                }
            }
        // Guards against a pass with hardly anything compared. 10,000 points of 4.7 by 4.7 units
        // cover about 221,000 square units, a disc of radius 265, so a much smaller rim or a
        // coarser grid fails here.
        EXPECT_GT(checked, 10'000u);
        EXPECT_EQ(wrong, 0u);
        RecordProperty(c.name, std::to_string(seen_night) + " night, " + std::to_string(seen_twilight) + " twilight");
    }
}

}  // namespace
}  // namespace divaviv
