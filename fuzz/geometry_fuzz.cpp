// SPDX-License-Identifier: MIT
// The geometry over any own position a locator gives and any finite
// coordinates a station list can hold: distance and bearing stay in range,
// and the shared-origin courses equal the formulas computed afresh.
#include "fuzz_check.h"
#include "fuzz_locator.h"
#include "geometry.h"
#include "geometry_reference.h"

#include <cmath>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 6)
        return 0;
    const divaviv::locator_position own = fuzz_own_position(data);
    divaviv::great_circle_origin origin = divaviv::make_origin(own.latitude, own.longitude);

    for (std::size_t i = 6; i + 16 <= size; i += 16) {
        double north, east;
        std::memcpy(&north, data + i, 8);
        std::memcpy(&east, data + i + 8, 8);
        if (!std::isfinite(north) || !std::isfinite(east))
            continue;  // a parsed line never gives these
        divaviv::great_circle_course course = divaviv::course_to(origin, north, east);
        FUZZ_CHECK(course.distance <= 20016);
        FUZZ_CHECK(course.bearing <= 359);
        FUZZ_CHECK(course.distance == testing_support::great_circle_distance(-own.longitude, own.latitude, -east, north));
        FUZZ_CHECK(course.bearing == testing_support::great_circle_bearing(-own.longitude, own.latitude, -east, north));
    }
    return 0;
}
