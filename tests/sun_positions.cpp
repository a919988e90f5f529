// SPDX-License-Identifier: MIT
// Prints the sun as the map computes it, for sun_against_ephem.py to hold
// against an independent ephemeris. Reads lines "TIME NORTH EAST" (TIME as
// --time takes it) and writes for each "declination equation_of_time
// subsolar_north subsolar_east altitude", degrees; "bad time" for a time
// that is refused.
#include "sun_position.h"
#include "utc_time.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

int main()
{
    std::string time;
    double north = 0, east = 0;
    while (std::cin >> time >> north >> east) {
        const std::optional<divaviv::utc_seconds> when = divaviv::parse_utc_time(time, 0);
        if (!when) {
            std::printf("bad time\n");
            continue;
        }
        const divaviv::sun_position sun = divaviv::sun_at(*when);
        std::printf("%.6f %.6f %.6f %.6f %.6f\n", sun.declination, sun.equation_of_time, sun.subsolar_north,
                    sun.subsolar_east, divaviv::sun_altitude(sun, north, east));
    }
    return 0;
}
