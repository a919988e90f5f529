// SPDX-License-Identifier: MIT
// The range a map's radius may take, for the command line that checks
// --radius and for the map that draws to it: from 100 km to just short of
// the antipode.
#pragma once

namespace divaviv {

inline constexpr double map_radius_least_km = 100;
inline constexpr double map_radius_most_km = 20015;

}  // namespace divaviv
