// SPDX-License-Identifier: MIT
// The Maidenhead grid as drawn: every corner of a square lies on the lines
// where the projection puts it, every point drawn lies on a grid line, the
// lines stay in the disc, and every label place lies inside the field or
// square it names.
#include "azimuthal_projection.h"
#include "geometry.h"
#include "locator_grid.h"
#include "map_chart.h"
#include "svg_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace divaviv {
namespace {

constexpr map_point centre = chart::centre;
constexpr double rim = chart::rim;

struct grid_chart {
    const char* name;
    double own_north, own_east, radius_km;
};

constexpr grid_chart square_charts[] = {
    {"JO62QM, 3000 km", 52.52, 13.375, 3000},
    {"FN31PR, 1000 km", 41.71, -72.71, 1000},
    {"QF56OD, 2000 km", -33.85, 151.21, 2000},
    {"on the date line, 500 km", 65.5, 179.6, 500},
    {"at the North Pole, 1500 km", 90, 0, 1500},
    {"on the equator, 150 km", 0.3, 0.1, 150},
};

azimuthal_projection projection_of(const grid_chart& c)
{
    return c.radius_km > 0 ? azimuthal_projection(c.own_north, c.own_east, centre, rim, c.radius_km / earth_radius_km)
                           : azimuthal_projection(c.own_north, c.own_east, centre, rim);
}

struct segment {
    map_point a, b;
};

double distance_to(const segment& s, map_point p)
{
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y, length = dx * dx + dy * dy;
    double t = length > 0 ? ((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / length : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(s.a.x + t * dx - p.x, s.a.y + t * dy - p.y);
}

// The drawn lines, looked up by the 4-pixel cell they pass through.
class drawn_lines {
public:
    explicit drawn_lines(const std::string& data)
    {
        for (const auto& piece : testing_support::path_pieces(data))
            if (piece.command == 'L') {
                const segment s{{piece.x0, piece.y0}, {piece.x, piece.y}};
                segments_.push_back(s);
                for (long cx = cell(std::min(s.a.x, s.b.x)); cx <= cell(std::max(s.a.x, s.b.x)); ++cx)
                    for (long cy = cell(std::min(s.a.y, s.b.y)); cy <= cell(std::max(s.a.y, s.b.y)); ++cy)
                        cells_[{cx, cy}].push_back(segments_.size() - 1);
            }
    }
    double nearest(map_point p) const
    {
        double best = 1e9;
        for (long cx = cell(p.x) - 1; cx <= cell(p.x) + 1; ++cx)
            for (long cy = cell(p.y) - 1; cy <= cell(p.y) + 1; ++cy) {
                auto found = cells_.find({cx, cy});
                if (found != cells_.end())
                    for (std::size_t s : found->second)
                        best = std::min(best, distance_to(segments_[s], p));
            }
        return best;
    }
    const std::vector<segment>& segments() const { return segments_; }

private:
    static long cell(double v) { return std::lround(std::floor(v / 4)); }
    std::vector<segment> segments_;
    std::map<std::pair<long, long>, std::vector<std::size_t>> cells_;
};

double radius(map_point p) { return std::hypot(p.x - centre.x, p.y - centre.y); }

TEST(LocatorGrid, PutsEveryCornerOfASquareWhereTheProjectionPutsIt)
{
    for (const grid_chart& c : square_charts) {
        SCOPED_TRACE(c.name);
        const azimuthal_projection projection = projection_of(c);
        const drawn_lines lines(trace_grid_lines(projection, grid_level::fields) +
                                trace_grid_lines(projection, grid_level::squares));
        std::size_t corners = 0;
        double worst = 0;
        for (int north = -89; north <= 89; ++north)
            for (int east = -180; east < 180; east += 2) {
                // A corner of the squares, and points along the four edges
                // that meet there: it is where two lines cross.
                const std::pair<double, double> places[] = {
                    {north, east}, {north, east - 0.4}, {north, east + 0.4}, {north - 0.2, east}, {north + 0.2, east}};
                bool inside = true;
                for (auto [n, e] : places)
                    inside = inside && radius(projection.place(n, e).point) < rim - 1 &&
                             projection.place(n, e).angle < projection.rim_angle();
                if (!inside)
                    continue;
                ++corners;
                for (auto [n, e] : places)
                    worst = std::max(worst, lines.nearest(projection.place(n, e).point));
            }
        EXPECT_GE(corners, 2u);
        // Whole tenths of a pixel, and the chords of curves.
        EXPECT_LE(worst, 0.08);
    }
}

// How far a place is from the nearest line of squares, in km.
double from_grid_line_km(double north, double east)
{
    const double km_per_degree = earth_radius_km * std::numbers::pi / 180;
    const double to_parallel = std::abs(north - std::round(north)) * km_per_degree;
    const double to_meridian = std::abs(east / 2 - std::round(east / 2)) * 2 * km_per_degree * std::cos(north * std::numbers::pi / 180);
    return std::min(to_parallel, to_meridian);
}

TEST(LocatorGrid, DrawsNothingButGridLinesAndNothingOutsideTheDisc)
{
    std::vector<grid_chart> charts(std::begin(square_charts), std::end(square_charts));
    charts.push_back({"JO62QM, to the antipode", 52.52, 13.375, 0});
    charts.push_back({"the antipode of a field corner", -40, -160, 0});
    for (const grid_chart& c : charts) {
        SCOPED_TRACE(c.name);
        const azimuthal_projection projection = projection_of(c);
        const double km_per_pixel = projection.rim_km() / rim;
        for (grid_level level : {grid_level::fields, grid_level::squares}) {
            const drawn_lines lines(trace_grid_lines(projection, level));
            EXPECT_FALSE(lines.segments().empty());
            double worst = 0;
            for (const segment& s : lines.segments()) {
                ASSERT_LE(radius(s.b), rim + 0.1);
                for (map_point p : {s.b, map_point{(s.a.x + s.b.x) / 2, (s.a.y + s.b.y) / 2}}) {
                    if (radius(p) > rim - 1)
                        continue;  // where a hair of the chart is a wide place
                    double north = 0, east = 0;
                    projection.locate(p, north, east);
                    if (std::abs(north) > 89)
                        continue;  // where the meridians meet
                    worst = std::max(worst, from_grid_line_km(north, east) / km_per_pixel);
                }
            }
            // Pixels: the rounding to tenths, and the chords of curves.
            EXPECT_LE(worst, 0.12);
        }
    }
}

// The field or square a place lies in, as a locator names it.
std::string field_of(double north, double east)
{
    const int column = static_cast<int>(std::floor((east + 180) / 20)), row = static_cast<int>(std::floor((north + 90) / 10));
    return {static_cast<char>('A' + column), static_cast<char>('A' + row)};
}

std::string square_digits_of(double north, double east)
{
    const int column = static_cast<int>(std::floor((east + 180) / 2)) % 10,
              row = static_cast<int>(std::floor(north + 90)) % 10;
    return {static_cast<char>('0' + column), static_cast<char>('0' + row)};
}

void expect_labels_inside_their_cells(const azimuthal_projection& projection, grid_level level, double font_size,
                                      std::size_t fewest)
{
    const std::vector<grid_label> labels = grid_labels(projection, level, font_size);
    EXPECT_GE(labels.size(), fewest);
    for (const grid_label& label : labels) {
        SCOPED_TRACE(label.text);
        ASSERT_FALSE(label.places.empty());
        for (const grid_label::place& place : label.places) {
            EXPECT_GE(place.box.right - place.box.left, font_size * 0.4);  // two characters, "II" the narrowest
            EXPECT_GE(place.box.bottom - place.box.top, font_size * 0.6);
            for (int i = 0; i <= 4; ++i)
                for (int k = 0; k <= 4; ++k) {
                    const map_point p{place.box.left + (place.box.right - place.box.left) * i / 4,
                                      place.box.top + (place.box.bottom - place.box.top) * k / 4};
                    double north = 0, east = 0;
                    ASSERT_TRUE(projection.locate(p, north, east));
                    // A hair's room for a box edge on a line of the grid.
                    const double n = north - 1e-7 * (k < 2 ? -1 : 1);
                    const double e = east + 1e-7 * (i < 2 ? 1 : -1);
                    if (from_grid_line_km(north, east) < 0.01)
                        continue;
                    ASSERT_EQ(level == grid_level::fields ? field_of(n, e) : square_digits_of(n, e), label.text)
                        << p.x << " " << p.y << ": " << north << " N " << east << " E";
                }
        }
    }
}

TEST(LocatorGrid, OffersLabelPlacesInsideTheFieldOrSquareNamed)
{
    // Most fields of the world map have room somewhere.
    expect_labels_inside_their_cells(azimuthal_projection(52.52, 13.375, centre, rim), grid_level::fields, 12, 240);
    expect_labels_inside_their_cells(azimuthal_projection(-33.85, 151.21, centre, rim), grid_level::fields, 12, 240);
    for (const grid_chart& c : square_charts) {
        SCOPED_TRACE(c.name);
        expect_labels_inside_their_cells(projection_of(c), grid_level::fields, 12, 1);
        expect_labels_inside_their_cells(projection_of(c), grid_level::squares, 7, 4);
    }
}

// A chart smaller than a field still names the fields it shows: here the
// four that meet near the centre, whose middles are far beyond the rim.
TEST(LocatorGrid, NamesTheFieldsOfAChartSmallerThanAField)
{
    const azimuthal_projection projection(0.3, 0.1, centre, rim, 150 / earth_radius_km);
    std::vector<std::string> named;
    for (const grid_label& label : grid_labels(projection, grid_level::fields, 12))
        named.push_back(label.text);
    EXPECT_EQ(named, (std::vector<std::string>{"II", "JI", "IJ", "JJ"}));
}

// The label of JO62 goes in the middle of JO62 where it has room.
TEST(LocatorGrid, PutsALabelInTheMiddleOfItsSquareFirst)
{
    const azimuthal_projection projection(52.52, 13.375, centre, rim, 3000 / earth_radius_km);
    const map_point middle = projection.place(52.5, 13).point;
    std::size_t found = 0;
    for (const grid_label& label : grid_labels(projection, grid_level::squares, 7)) {
        const layout_box& box = label.places.front().box;
        if (box.left < middle.x && middle.x < box.right && box.top < middle.y && middle.y < box.bottom) {
            EXPECT_EQ(label.text, "62");
            EXPECT_NEAR((box.left + box.right) / 2, middle.x, 0.5);
            EXPECT_NEAR((box.top + box.bottom) / 2, middle.y, 0.5);
            EXPECT_GE(label.places.size(), 5u);
            ++found;
        }
    }
    EXPECT_EQ(found, 1u);
}

}  // namespace
}  // namespace divaviv
