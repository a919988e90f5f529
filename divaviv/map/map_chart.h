// SPDX-License-Identifier: MIT
// The chart's frame, shared by the map's parts and by the tests that read
// its pictures back: the page in pixels, the disc on it, the unit of the SVG
// coordinates and the sizes of the marks.
#pragma once

#include "geometry.h"
#include "map_radius.h"

#include <numbers>

namespace divaviv {

struct map_point {
    double x = 0;  // pixels from the left
    double y = 0;  // pixels from the top
};

namespace chart {

// The page: the title above the disc, the legend below it.
inline constexpr double width = 1000;
inline constexpr double height = 1170;
inline constexpr map_point centre{500, 580};
inline constexpr double rim = 440;

// Coordinates in the file are whole tenths of a pixel.
inline constexpr int units = 10;

// The marks on the disc, in pixels.
inline constexpr double label_font = 9;
inline constexpr double dot_radius = 1.7;          // a station's red dot
inline constexpr double suspect_radius = 1.5;      // the orange ring of a suspect one, and its stroke
inline constexpr double suspect_stroke = 0.9;
inline constexpr double marker_radius = 3.5;       // the own station: a ring, dots drawn over it
inline constexpr double marker_stroke = 1.5;
inline constexpr double rim_mark_length = 7;       // a station beyond the radius, inside the rim
inline constexpr double rim_mark_width = 1.2;
inline constexpr double leader_width = 0.5;

// Half the Earth's circumference on the sphere of the distances: the rim of
// a map drawn to the antipode.
inline constexpr double half_circumference_km = std::numbers::pi * earth_radius_km;

}  // namespace chart

}  // namespace divaviv
