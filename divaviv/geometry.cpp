// SPDX-License-Identifier: MIT
#include "geometry.h"

#include <cmath>

namespace divaviv {
namespace {

// 1 - cos^2 below this is taken as a sine of sine_floor, which keeps every
// divisor and square-root argument in range (it also absorbs rounding below 0).
constexpr double sine_threshold = 1e-12;
constexpr double sine_floor = 1e-6;

// Computed, not written as a literal, so that the angle unit is the one the
// library's own arc sine gives.
const double half_pi = std::asin(1.0);
const double degree = half_pi / 90.0;

double floored_sine(double cosine)
{
    double s = 1.0 - cosine * cosine;
    return s < sine_threshold ? sine_floor : std::sqrt(s);
}

// Truncation towards zero; the geometry keeps values in range, and anything
// else (it cannot come from finite input) maps to 0 rather than to undefined
// behaviour.
std::uint16_t truncate_to_u16(double value)
{
    if (!(value >= 0.0 && value < 65536.0))
        return 0;
    return static_cast<std::uint16_t>(value);
}

struct central_angle {
    double cc;  // cosine of the central angle
    double sc;  // sine of the central angle, floored
};

central_angle central_angle_to(const great_circle_origin& origin, double l2, double sin_p2,
                               double cos_p2)
{
    double cc = origin.sin_p1 * sin_p2 + origin.cos_p1 * cos_p2 * std::cos(origin.l1 - l2);
    return {cc, floored_sine(cc)};
}

std::uint16_t distance_from(central_angle angle)
{
    double c = half_pi - std::atan2(angle.cc, angle.sc);
    return truncate_to_u16(earth_radius_km * c + 0.5);
}

std::uint16_t bearing_from(const great_circle_origin& origin, central_angle angle, double l2,
                           double sin_p2)
{
    double c = std::atan2(angle.sc, angle.cc);
    double ca = (sin_p2 - origin.sin_p1 * std::cos(c)) / (origin.cos_p1 * std::sin(c));
    double sa = floored_sine(ca);
    double a = std::atan2(sa, ca);
    std::uint16_t d = truncate_to_u16(a * 90.0 / half_pi + 0.5);
    if (std::sin(origin.l1 - l2) < 0.0)  // the station lies to the west
        d = static_cast<std::uint16_t>(360 - d);
    return d == 360 ? 0 : d;
}

}  // namespace

bool parse_locator(std::string_view text, locator_position& position)
{
    if (text.size() != 6)
        return false;
    char upper[7] = {};
    for (int i = 0; i < 6; ++i) {
        char c = text[static_cast<std::size_t>(i)];
        bool letter_slot = i != 2 && i != 3;
        upper[i] = letter_slot && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    int f1 = upper[0] - 'A', f2 = upper[1] - 'A';
    int s1 = upper[2] - '0', s2 = upper[3] - '0';
    int q1 = upper[4] - 'A', q2 = upper[5] - 'A';
    if (f1 < 0 || f1 > 17 || f2 < 0 || f2 > 17 || s1 < 0 || s1 > 9 || s2 < 0 || s2 > 9 ||
        q1 < 0 || q1 > 23 || q2 < 0 || q2 > 23)
        return false;
    // Field, square and subsquare, then half a subsquare to reach its centre.
    double east = f1 * 20.0 + 180.0 + s1 * 2.0 + q1 / 12.0 + 1.0 / 24.0;
    east = east - 360.0;
    double north = f2 * 10.0 + s2 + q2 / 24.0 + 1.0 / 48.0;
    north = north - 90.0;
    for (int i = 0; i < 7; ++i)
        position.text[i] = upper[i];
    position.longitude = -east;
    position.latitude = north;
    return true;
}

great_circle_origin make_origin(double lon1, double lat1)
{
    double l1 = lon1 * degree;
    double p1 = lat1 * degree;
    return {l1, std::sin(p1), std::cos(p1)};
}

great_circle_course course_to(const great_circle_origin& origin, double lon2, double lat2)
{
    double l2 = lon2 * degree;
    double p2 = lat2 * degree;
    double sin_p2 = std::sin(p2);
    central_angle angle = central_angle_to(origin, l2, sin_p2, std::cos(p2));
    return {distance_from(angle), bearing_from(origin, angle, l2, sin_p2)};
}

std::uint16_t great_circle_distance(double lon1, double lat1, double lon2, double lat2)
{
    return course_to(make_origin(lon1, lat1), lon2, lat2).distance;
}

std::uint16_t great_circle_bearing(double lon1, double lat1, double lon2, double lat2)
{
    return course_to(make_origin(lon1, lat1), lon2, lat2).bearing;
}

}  // namespace divaviv
