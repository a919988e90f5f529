// SPDX-License-Identifier: MIT
// The sun's apparent longitude, the obliquity of the ecliptic and the
// equation of time after J. Meeus, Astronomical Algorithms (2nd ed., 1998):
// the low-accuracy solar coordinates of chapter 25, the mean obliquity
// (22.2) with the main nutation terms of chapter 25, and the equation of
// time as in (28.1). Alone these are good to 0.01 degrees; the perturbations
// of the sun's longitude by Venus, Jupiter and the Moon, and the long-period
// term, from Meeus, Astronomical Formulae for Calculators (4th ed., 1988),
// halve that. Time is taken as the clock's: dynamical time, about a minute
// ahead of it, would move the sun by less than 0.001 degrees.
#include "sun_position.h"

#include <cmath>
#include <numbers>

namespace divaviv {
namespace {

constexpr double degree = std::numbers::pi / 180;

double sin_degrees(double angle) { return std::sin(std::fmod(angle, 360.0) * degree); }
double cos_degrees(double angle) { return std::cos(std::fmod(angle, 360.0) * degree); }

// An angle as the least one with the same direction: (-180, 180].
double reduced(double degrees)
{
    double r = std::fmod(degrees, 360.0);
    if (r > 180)
        r -= 360;
    else if (r <= -180)
        r += 360;
    return r;
}

}  // namespace

sun_position sun_at(utc_seconds when)
{
    // Julian centuries from J2000.0 (2000-01-01 12:00, 946728000 in POSIX
    // time), and from 1900 January 0.5 for the perturbations.
    const double days = (static_cast<double>(when) - 946'728'000.0) / 86'400.0;
    const double t = days / 36'525.0;
    const double t1900 = t + 1;

    const double mean_longitude = 280.46646 + t * (36'000.76983 + t * 0.0003032);
    const double mean_anomaly = 357.52911 + t * (35'999.05029 - t * 0.0001537);
    const double centre = sin_degrees(mean_anomaly) * (1.914602 - t * (0.004817 + t * 0.000014)) +
                          sin_degrees(2 * mean_anomaly) * (0.019993 - t * 0.000101) +
                          sin_degrees(3 * mean_anomaly) * 0.000289;
    const double perturbations = 0.00134 * cos_degrees(153.23 + 22'518.7541 * t1900) +            // Venus
                                 0.00154 * cos_degrees(216.57 + 45'037.5082 * t1900) +            // Venus
                                 0.00200 * cos_degrees(312.69 + 32'964.3577 * t1900) +            // Jupiter
                                 0.00179 * sin_degrees(350.74 + t1900 * (445'267.1142 - t1900 * 0.00144)) +  // Moon
                                 0.00178 * sin_degrees(231.19 + 20.20 * t1900);                   // long period
    const double node = 125.04 - 1'934.136 * t;  // of the Moon's orbit, for the nutation
    const double nutation_in_longitude = -0.00478 * sin_degrees(node);
    // Aberration (-0.00569) and nutation make the longitude apparent.
    const double longitude = mean_longitude + centre + perturbations - 0.00569 + nutation_in_longitude;
    const double obliquity =
        23 + (26 + (21.448 - t * (46.8150 + t * (0.00059 - t * 0.001813))) / 60) / 60 + 0.00256 * cos_degrees(node);

    const double right_ascension =
        std::atan2(cos_degrees(obliquity) * sin_degrees(longitude), cos_degrees(longitude)) / degree;
    sun_position sun{};
    sun.declination = std::asin(sin_degrees(obliquity) * sin_degrees(longitude)) / degree;
    sun.equation_of_time =
        reduced(mean_longitude - 0.0057183 - right_ascension + nutation_in_longitude * cos_degrees(obliquity));

    // Overhead where the sun's hour angle is nought: at noon of apparent
    // solar time, which runs the equation of time ahead of the clock.
    const utc_seconds second_of_day = (when % 86'400 + 86'400) % 86'400;
    const double hour_angle_at_greenwich = static_cast<double>(second_of_day) / 240.0 - 180 + sun.equation_of_time;
    sun.subsolar_north = sun.declination;
    sun.subsolar_east = -reduced(hour_angle_at_greenwich);
    return sun;
}

double sun_altitude(const sun_position& sun, double north, double east)
{
    const double sine = sin_degrees(north) * sin_degrees(sun.subsolar_north) +
                        cos_degrees(north) * cos_degrees(sun.subsolar_north) * cos_degrees(east - sun.subsolar_east);
    return std::asin(std::fmax(-1.0, std::fmin(1.0, sine))) / degree;
}

}  // namespace divaviv
