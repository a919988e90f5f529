// SPDX-License-Identifier: MIT
#include "land_outline.h"

#include "disc_tracer.h"
#include "land_table.h"

#include <vector>

namespace divaviv {
namespace {

// A place as the land table holds it: hundredths of a degree.
sphere_place ring_point(const std::int16_t* ring, std::size_t i)
{
    return {ring[2 * i + 1] / 100.0, ring[2 * i] / 100.0};
}

// Edges that only cut the land apart for the table (along the 180th
// meridian, and along the South Pole's line of latitude): filled, never drawn.
bool is_cut(const std::int16_t* ring, std::size_t i)
{
    const std::int16_t* a = ring + 2 * (i - 1);
    const std::int16_t* b = ring + 2 * i;
    return (a[0] == b[0] && (a[0] == 18000 || a[0] == -18000)) || (a[1] == b[1] && (a[1] == 9000 || a[1] == -9000));
}

// A ring of the table: straight on the plane of longitude and latitude
// (rings are cut at the 180th meridian for that), so halved there.
class land_ring final : public sphere_line {
public:
    land_ring(const std::int16_t* ring, std::size_t size) : ring_(ring), size_(size) {}

    sphere_place between(const sphere_place& a, const sphere_place& b) const override
    {
        return {(a.north + b.north) / 2, (a.east + b.east) / 2};
    }

    // Even-odd: inside the ring as the data draw it, on that plane.
    bool inside(const sphere_place& place) const override
    {
        bool inside = false;
        for (std::size_t i = 0, j = size_ - 1; i < size_; j = i++) {
            sphere_place a = ring_point(ring_, i), b = ring_point(ring_, j);
            if ((a.north > place.north) != (b.north > place.north) &&
                place.east < (b.east - a.east) * (place.north - a.north) / (b.north - a.north) + a.east)
                inside = !inside;
        }
        return inside;
    }

private:
    const std::int16_t* ring_;
    std::size_t size_;
};

}  // namespace

land_paths trace_land(const azimuthal_projection& projection)
{
    svg_path fill, outline;
    std::vector<line_point> points;
    const std::int16_t* ring = land_points;
    for (std::size_t i = 0; i < land_ring_count; ring += 2 * land_ring_sizes[i], ++i) {
        points.clear();
        for (std::size_t k = 0; k < land_ring_sizes[i]; ++k)
            points.push_back({ring_point(ring, k), k > 0 && !is_cut(ring, k)});
        trace_ring(projection, points, land_ring(ring, land_ring_sizes[i]), fill, outline);
    }
    return {fill.text(), outline.text()};
}

}  // namespace divaviv
