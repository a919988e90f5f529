// SPDX-License-Identifier: MIT
// Where the sun stands at a moment: its declination, the equation of time,
// the place where it stands overhead, and its height at any place. Good to
// about 0.005 degrees from 1950 to 2100, which on the chart is a fiftieth of
// a pixel; places are degrees north and east positive, as everywhere.
#pragma once

#include "utc_time.h"

namespace divaviv {

struct sun_position {
    double declination;       // degrees north of the equator
    double equation_of_time;  // degrees (4 minutes each): apparent less mean solar time
    double subsolar_north, subsolar_east;  // where it stands in the zenith, east in [-180, 180)
};

sun_position sun_at(utc_seconds when);

// The height of the sun's centre above the horizon at a place, degrees, as
// geometry gives it: without refraction, seen from the Earth's middle.
double sun_altitude(const sun_position& sun, double north, double east);

}  // namespace divaviv
