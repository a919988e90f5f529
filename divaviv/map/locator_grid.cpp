// SPDX-License-Identifier: MIT
#include "locator_grid.h"

#include "disc_tracer.h"
#include "label_font.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace divaviv {
namespace {

// The grid's lines are straight on the plane of longitude and latitude.
class graticule_line final : public sphere_line {
public:
    sphere_place between(const sphere_place& a, const sphere_place& b) const override
    {
        return {(a.north + b.north) / 2, (a.east + b.east) / 2};
    }
    bool inside(const sphere_place&) const override { return false; }
};

struct cell_size {
    int east, north;  // degrees
};

cell_size size_of(grid_level level) { return level == grid_level::fields ? cell_size{20, 10} : cell_size{2, 1}; }

// Whether a place lies in the cell whose south-west corner is given:
// east measured round from its west edge.
bool in_cell(double north, double east, double west_edge, double south_edge, cell_size size)
{
    const double from_west = std::fmod(east - west_edge + 720, 360.0);
    return north >= south_edge && north <= south_edge + size.north && from_west <= size.east;
}

}  // namespace

std::string trace_grid_lines(const azimuthal_projection& projection, grid_level level)
{
    const cell_size size = size_of(level);
    const graticule_line line;
    svg_path path;
    std::vector<line_point> points;
    // Squares' lines on a field's edge are the field's.
    auto own_line = [level](int degrees, int field_step) {
        return level == grid_level::fields || degrees % field_step != 0;
    };
    // Meridians from pole to pole, a point a degree.
    for (int east = -180; east < 180; east += size.east) {
        if (!own_line(east, 20))
            continue;
        points.clear();
        for (int north = -90; north <= 90; ++north)
            points.push_back({{static_cast<double>(north), static_cast<double>(east)}, north > -90});
        trace_line(projection, points, line, path);
    }
    // Parallels round the globe, the poles left out.
    for (int north = -90 + size.north; north < 90; north += size.north) {
        if (!own_line(north, 10))
            continue;
        points.clear();
        for (int east = -180; east <= 180; ++east)
            points.push_back({{static_cast<double>(north), static_cast<double>(east)}, east > -180});
        trace_line(projection, points, line, path);
    }
    return path.text();
}

namespace {

// Points of a lattice over the disc, `spacing` pixels apart, by the cell
// they show: row * columns + column.
std::map<int, std::vector<map_point>> lattice_by_cell(const azimuthal_projection& projection, cell_size size,
                                                      double spacing)
{
    const int columns = 360 / size.east;
    const map_point c = projection.centre();
    const double rim = projection.rim_radius();
    std::map<int, std::vector<map_point>> lattice;
    for (double y = c.y - rim + spacing / 2; y < c.y + rim; y += spacing)
        for (double x = c.x - rim + spacing / 2; x < c.x + rim; x += spacing) {
            double north = 0, east = 0;
            if (!projection.locate({x, y}, north, east))
                continue;
            const int column = std::clamp(static_cast<int>(std::floor((east + 180) / size.east)), 0, columns - 1);
            const int row = std::clamp(static_cast<int>(std::floor((north + 90) / size.north)), 0, 180 / size.north - 1);
            lattice[row * columns + column].push_back({x, y});
        }
    // Nearest the middle of those in the same cell first.
    for (auto& [cell, points] : lattice) {
        map_point middle{};
        for (const map_point& p : points) {
            middle.x += p.x / static_cast<double>(points.size());
            middle.y += p.y / static_cast<double>(points.size());
        }
        std::stable_sort(points.begin(), points.end(), [middle](const map_point& a, const map_point& b) {
            return std::hypot(a.x - middle.x, a.y - middle.y) < std::hypot(b.x - middle.x, b.y - middle.y);
        });
    }
    return lattice;
}

// The places among `candidates` where `text`, centred there, lies inside
// the disc and the cell: the box's corners, the middles of its edges and its
// middle all checked.
std::vector<grid_label::place> places_with_room(const azimuthal_projection& projection, const std::string& text,
                                                double font_size, const std::vector<map_point>& candidates,
                                                double west, double south, cell_size size)
{
    const map_point c = projection.centre();
    const double rim = projection.rim_radius();
    const label_extent ink = label_ink_extent(text, font_size);
    std::vector<grid_label::place> places;
    for (const map_point& at : candidates) {
        if (places.size() == most_label_places)
            break;
        grid_label::place place{at.x - (ink.left + ink.right) / 2, at.y + (ink.above - ink.below) / 2, {}};
        place.box = {place.text_x + ink.left, place.text_y - ink.above, place.text_x + ink.right,
                     place.text_y + ink.below};
        bool room = true;
        for (double x : {place.box.left, (place.box.left + place.box.right) / 2, place.box.right})
            for (double y : {place.box.top, (place.box.top + place.box.bottom) / 2, place.box.bottom}) {
                double north = 0, east = 0;
                room = room && std::hypot(x - c.x, y - c.y) < rim - 1 && projection.locate({x, y}, north, east) &&
                       in_cell(north, east, west, south, size);
            }
        if (room)
            places.push_back(place);
    }
    return places;
}

}  // namespace

std::vector<grid_label> grid_labels(const azimuthal_projection& projection, grid_level level, double font_size)
{
    const cell_size size = size_of(level);
    const int columns = 360 / size.east;
    // Where a label is tried: at fractions of the cell's width and height
    // from its south-west corner, the middle first; and, for a cell larger
    // than the chart shows, at points of a lattice over the disc that lie in
    // it.
    static constexpr double tried[][2] = {{0.5, 0.5},   {0.5, 0.25},  {0.5, 0.75},  {0.25, 0.5}, {0.75, 0.5},
                                          {0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}};
    const std::map<int, std::vector<map_point>> lattice = lattice_by_cell(projection, size, 3 * font_size);
    // A cell whose middle lies this far beyond the rim has no point inside.
    const double half_diagonal = std::hypot(size.east, size.north) / 2 * std::numbers::pi / 180;
    std::vector<grid_label> labels;
    for (int south = -90; south < 90; south += size.north)
        for (int west = -180; west < 180; west += size.east) {
            const int column = (west + 180) / size.east, row = (south + 90) / size.north;
            std::vector<map_point> candidates;
            for (const auto& fraction : tried) {
                const auto at = projection.place(south + fraction[1] * size.north, west + fraction[0] * size.east);
                if (at.angle < projection.visible_angle())
                    candidates.push_back(at.point);
            }
            auto found = lattice.find(row * columns + column);
            if (found != lattice.end())
                candidates.insert(candidates.end(), found->second.begin(), found->second.end());
            else if (projection.place(south + size.north / 2.0, west + size.east / 2.0).angle >
                     projection.visible_angle() + half_diagonal)
                continue;
            grid_label label;
            if (level == grid_level::fields)
                label.text = {static_cast<char>('A' + column), static_cast<char>('A' + row)};
            else
                label.text = {static_cast<char>('0' + column % 10), static_cast<char>('0' + row % 10)};
            label.places = places_with_room(projection, label.text, font_size, candidates, west, south, size);
            if (!label.places.empty())
                labels.push_back(std::move(label));
        }
    return labels;
}

}  // namespace divaviv
