// SPDX-License-Identifier: MIT
// The night side of the chart at a moment, for the grey line: civil
// twilight and night as areas, and the terminator as a line, traced through
// the projection and kept inside the disc as the land is.
#pragma once

#include "azimuthal_projection.h"
#include "sun_position.h"

#include <string>

namespace divaviv {

// Heights of the sun's centre, degrees: at sunset and sunrise its upper edge
// touches the horizon (its radius and the refraction there), and civil
// twilight ends six degrees below.
inline constexpr double sunset_altitude = -0.833;
inline constexpr double civil_dusk_altitude = -6;

struct night_paths {
    std::string twilight;    // even-odd: where the sun stands between those two heights
    std::string night;       // even-odd: where it stands lower
    std::string terminator;  // the line where it stands at sunset_altitude
};

night_paths trace_night_side(const azimuthal_projection& projection, const sun_position& sun);

}  // namespace divaviv
