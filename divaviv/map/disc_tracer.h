// SPDX-License-Identifier: MIT
// Lines and areas of the sphere as the chart shows them: traced through the
// projection in pieces short on the chart, cut where they leave the visible
// disc (azimuthal_projection::visible_angle), and areas closed along the rim
// the way they lie. The land, the night side and the locator grid are all
// drawn by it.
#pragma once

#include "azimuthal_projection.h"
#include "svg_path.h"

#include <cstddef>
#include <vector>

namespace divaviv {

// A place of a line, degrees north and east positive; `along` is where on
// its line it lies, in whatever measure the line's owner chooses.
struct sphere_place {
    double north, east;
    double along = 0;
};

// What the tracer asks of a line or ring beyond its points.
class sphere_line {
public:
    // The place halfway between two neighbouring places of the line, the way
    // the line runs between them.
    virtual sphere_place between(const sphere_place& a, const sphere_place& b) const = 0;
    // For an area: whether a place lies inside the ring.
    virtual bool inside(const sphere_place& place) const = 0;

protected:
    ~sphere_line() = default;
};

struct line_point {
    sphere_place place;
    bool drawn;  // the piece that ends here is stroked (the first point's flag is not read)
};

// A line, open or closed: its visible stretches added to `outline`.
void trace_line(const azimuthal_projection& projection, const std::vector<line_point>& points,
                const sphere_line& line, svg_path& outline);

// A closed ring (its last point is its first): the area it bounds added to
// `fill` (to be filled even-odd), its drawn edges to `outline`.
void trace_ring(const azimuthal_projection& projection, const std::vector<line_point>& points,
                const sphere_line& ring, svg_path& fill, svg_path& outline);

}  // namespace divaviv
