// SPDX-License-Identifier: MIT
// What the map draws under its stations: the night side at a moment
// (twilight, night, the terminator and the point where the sun stands
// overhead) and the locator grid with the labels of its fields and squares,
// each carrying its class for a style sheet (twilight, night, terminator,
// subsolar, grid). Coordinates in the file are whole tenths of a pixel.
#pragma once

#include "azimuthal_projection.h"
#include "label_layout.h"
#include "sun_position.h"
#include "text_writer.h"

#include <optional>
#include <string>
#include <vector>

namespace divaviv {

// The sun's mark, round the subsolar point; its radius in pixels.
inline constexpr double subsolar_radius = 5;

// Where the subsolar point lies on the chart; nothing when beyond the rim.
std::optional<map_point> subsolar_point(const azimuthal_projection& projection, const sun_position& sun);

// The shading, the terminator and the sun's mark; `sun_tooltip` is the
// mark's <title> text.
void write_night_side(common::text_writer& out, const azimuthal_projection& projection, const sun_position& sun,
                      const std::string& sun_tooltip);

// The sun's mark alone, at a point: for the legend too.
std::string subsolar_mark(map_point at, const std::string& tooltip);

// The grid's lines: the fields', and with `squares` the squares' too.
void write_grid_lines(common::text_writer& out, const azimuthal_projection& projection, bool squares);

// What the grid's labels keep clear of, in the units of the file (tenths
// of a pixel): the stations' labels, their dots and leaders, the frame's
// figures.
struct grid_obstacles {
    std::vector<layout_box> boxes;
    std::vector<layout_circle> circles;
    struct segment {
        double x1, y1, x2, y2;
    };
    std::vector<segment> leaders;
};

struct placed_grid_label {
    std::string text;
    long text_x, text_y;  // the baseline's start, in units
    bool square;
};

// The label of each field (and with `squares` each square) at the first of
// its places that is clear of the obstacles and of the grid labels placed
// before it: fields first.
std::vector<placed_grid_label> place_grid_labels(const azimuthal_projection& projection, bool squares,
                                                 const grid_obstacles& obstacles);

void write_grid_labels(common::text_writer& out, const std::vector<placed_grid_label>& labels);

// The grid's fonts, in pixels.
inline constexpr double field_label_font = 11, square_label_font = 7;

}  // namespace divaviv
