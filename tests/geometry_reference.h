// SPDX-License-Identifier: MIT
// Distance and bearing computed afresh for each pair of points, step by step
// as the formulas are written, with longitudes counted positive towards the
// WEST: the reference that the program's shared-origin courses are held to.
#pragma once

#include "geometry.h"

#include <cmath>
#include <cstdint>

namespace testing_support {

struct reference_angles {
    double half_pi, l1, p1, l2, p2, cc, sc;
};

inline double reference_floored_sine(double cosine)
{
    double s = 1.0 - cosine * cosine;
    return s < 1e-12 ? 1e-6 : std::sqrt(s);
}

inline reference_angles reference_central_angle(double lon1, double lat1, double lon2, double lat2)
{
    reference_angles a{};
    a.half_pi = std::asin(1.0);
    double degree = a.half_pi / 90.0;
    a.l1 = lon1 * degree;
    a.p1 = lat1 * degree;
    a.l2 = lon2 * degree;
    a.p2 = lat2 * degree;
    a.cc = std::sin(a.p1) * std::sin(a.p2) + std::cos(a.p1) * std::cos(a.p2) * std::cos(a.l1 - a.l2);
    a.sc = reference_floored_sine(a.cc);
    return a;
}

inline std::uint16_t reference_truncate(double value)
{
    return value >= 0.0 && value < 65536.0 ? static_cast<std::uint16_t>(value) : 0;
}

inline std::uint16_t great_circle_distance(double lon1, double lat1, double lon2, double lat2)
{
    reference_angles a = reference_central_angle(lon1, lat1, lon2, lat2);
    double c = a.half_pi - std::atan2(a.cc, a.sc);
    return reference_truncate(6371.221 * c + 0.5);
}

inline std::uint16_t great_circle_bearing(double lon1, double lat1, double lon2, double lat2)
{
    reference_angles a = reference_central_angle(lon1, lat1, lon2, lat2);
    double c = std::atan2(a.sc, a.cc);
    double ca = (std::sin(a.p2) - std::sin(a.p1) * std::cos(c)) / (std::cos(a.p1) * std::sin(c));
    double sa = reference_floored_sine(ca);
    double angle = std::atan2(sa, ca);
    int d = reference_truncate(angle * 90.0 / a.half_pi + 0.5);
    if (std::sin(a.l1 - a.l2) < 0.0)
        d = 360 - d;
    return static_cast<std::uint16_t>(d == 360 ? 0 : d);
}

}  // namespace testing_support
