// SPDX-License-Identifier: MIT
// The Maidenhead grid on the chart: the fields (20 degrees of longitude by
// 10 of latitude, "JO") and the squares (2 by 1, "JO62") as lines through the
// projection, clipped to the disc, and for each the places where its label
// has room inside it on the chart, so that the layout can take the first
// that is clear of the stations' labels.
#pragma once

#include "azimuthal_projection.h"
#include "label_layout.h"

#include <string>
#include <vector>

namespace divaviv {

enum class grid_level { fields, squares };

// Path data of the lines between fields, or between the squares of each
// field (those on a field's edge left to the fields' lines).
std::string trace_grid_lines(const azimuthal_projection& projection, grid_level level);

// A field's two letters or a square's two digits, and where they may go.
struct grid_label {
    std::string text;
    struct place {
        double text_x, text_y;  // start of the baseline, pixels
        layout_box box;          // the ink with label_ink_margin around it, pixels
    };
    // Best first: the middle, then halfway to each edge, then towards the
    // corners, then, where the chart shows only part of it, about the middle
    // of that part; only those whose box lies inside its cell and the disc.
    std::vector<place> places;
};

inline constexpr std::size_t most_label_places = 12;

// Every field (or square) with room for its label somewhere, at
// `font_size` pixels; west to east, south to north.
std::vector<grid_label> grid_labels(const azimuthal_projection& projection, grid_level level, double font_size);

}  // namespace divaviv
