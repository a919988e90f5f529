// SPDX-License-Identifier: MIT
// The land of the chart: Natural Earth's rings traced through the
// projection, as a fill (even-odd) and the coast lines to stroke over it,
// both kept inside the disc.
#pragma once

#include "azimuthal_projection.h"

#include <string>

namespace divaviv {

struct land_paths {
    std::string fill;     // path data of the land, even-odd
    std::string outline;  // path data of the coasts and borders
};

land_paths trace_land(const azimuthal_projection& projection);

}  // namespace divaviv
