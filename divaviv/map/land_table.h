// SPDX-License-Identifier: MIT
// The land of the map: Natural Earth's 1:110m countries as rings of points,
// compiled in (land_table.cpp is made by tools/land_table.py). Each ring is
// closed (its last point is its first) and bounds land or, inside a
// country, a hole; rings of a country on both sides of the 180th meridian
// are cut there, and Antarctica runs along the meridian to the pole.
#pragma once

#include <cstddef>
#include <cstdint>

namespace divaviv {

extern const std::size_t land_ring_count;
extern const std::uint16_t land_ring_sizes[];  // points of each ring, in order
// Longitude east, latitude north, in hundredths of a degree, ring after ring.
extern const std::int16_t land_points[];

}  // namespace divaviv
