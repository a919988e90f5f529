// SPDX-License-Identifier: MIT
#include "geometry.h"

#include "text_basics.h"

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

// The sine and cosine of l1 - l2, the two longitudes' difference: the
// central angle takes the one, the bearing's side the other.
struct longitude_difference {
    double sine;
    double cosine;
};

central_angle central_angle_to(const great_circle_origin& origin, const longitude_difference& difference,
                               double sin_p2, double cos_p2)
{
    double cc = origin.sin_p1 * sin_p2 + origin.cos_p1 * cos_p2 * difference.cosine;
    return {cc, floored_sine(cc)};
}

std::uint16_t distance_from(central_angle angle)
{
    double c = half_pi - std::atan2(angle.cc, angle.sc);
    return truncate_to_u16(earth_radius_km * c + 0.5);
}

// `c` is the central angle, atan2(sc, cc).
std::uint16_t bearing_from(const great_circle_origin& origin, double c, const longitude_difference& difference,
                           double sin_p2)
{
    double ca = (sin_p2 - origin.sin_p1 * std::cos(c)) / (origin.cos_p1 * std::sin(c));
    double sa = floored_sine(ca);
    double a = std::atan2(sa, ca);
    std::uint16_t d = truncate_to_u16(a * 90.0 / half_pi + 0.5);
    if (difference.sine < 0.0)  // the station lies to the west
        d = static_cast<std::uint16_t>(360 - d);
    return d == 360 ? 0 : d;
}

// The offset of `c` from `base`, or -1 when it lies outside [base, base + count).
int offset_in(char c, char base, int count)
{
    int offset = c - base;
    return offset >= 0 && offset < count ? offset : -1;
}

}  // namespace

bool parse_locator(std::string_view text, locator_position& position)
{
    const std::size_t length = text.size();
    if (length != 4 && length != 6 && length != 8 && length != longest_locator)
        return false;
    // Pairs of letters and digits in turn: A-R, 0-9, A-X, 0-9, A-X.
    static constexpr struct {
        char base;
        int count;
    } pairs[] = {{'A', 18}, {'0', 10}, {'A', 24}, {'0', 10}, {'A', 24}};
    locator_position parsed;
    int east_steps[5] = {}, north_steps[5] = {};
    for (std::size_t i = 0; i < length; ++i) {
        const auto& pair = pairs[i / 2];
        char c = pair.base == 'A' ? common::ascii_upper(text[i]) : text[i];
        int offset = offset_in(c, pair.base, pair.count);
        if (offset < 0)
            return false;
        parsed.text[i] = c;
        (i % 2 == 0 ? east_steps : north_steps)[i / 2] = offset;
    }
    const int f1 = east_steps[0], f2 = north_steps[0], s1 = east_steps[1], s2 = north_steps[1];
    const int q1 = east_steps[2], q2 = north_steps[2], e1 = east_steps[3], e2 = north_steps[3];
    const int x1 = east_steps[4], x2 = north_steps[4];
    // Each sum in the order written, every step rounded to a double, so that
    // every platform gives the same bits: 180 is added before 360 is taken
    // away, as the six-character sums always did.
    double east = f1 * 20.0 + 180.0 + s1 * 2.0;
    double north = f2 * 10.0 + s2;
    switch (length) {
    case 4:  // half a square to its centre
        east = east + 1.0;
        north = north + 0.5;
        break;
    case 6:
        east = east + q1 / 12.0 + 1.0 / 24.0;
        north = north + q2 / 24.0 + 1.0 / 48.0;
        break;
    case 8:
        east = east + q1 / 12.0 + e1 / 120.0 + 1.0 / 240.0;
        north = north + q2 / 24.0 + e2 / 240.0 + 1.0 / 480.0;
        break;
    default:
        east = east + q1 / 12.0 + e1 / 120.0 + x1 / 2880.0 + 1.0 / 5760.0;
        north = north + q2 / 24.0 + e2 / 240.0 + x2 / 5760.0 + 1.0 / 11520.0;
        break;
    }
    parsed.longitude = east - 360.0;
    parsed.latitude = north - 90.0;
    position = parsed;
    return true;
}

// The formula counts longitudes west-positive: each is negated once, here,
// on its way in (negation is exact, so no result changes by it).
great_circle_origin make_origin(double own_north, double own_east)
{
    double l1 = -own_east * degree;
    double p1 = own_north * degree;
    return {l1, std::sin(p1), std::cos(p1)};
}

latitude_terms latitude_terms_of(double north)
{
    double p2 = north * degree;
    return {std::sin(p2), std::cos(p2)};
}

great_circle_course course_to(const great_circle_origin& origin, double north, double east)
{
    return course_to(origin, north, east, latitude_terms_of(north));
}

great_circle_course course_to(const great_circle_origin& origin, double, double east, const latitude_terms& latitude,
                              course_terms* terms)
{
    double l2 = -east * degree;
    const longitude_difference difference{std::sin(origin.l1 - l2), std::cos(origin.l1 - l2)};
    central_angle angle = central_angle_to(origin, difference, latitude.sine, latitude.cosine);
    const double c = std::atan2(angle.sc, angle.cc);
    // l1 - l2 is the station's longitude less the own, east positive.
    if (terms)
        *terms = {c, difference.sine, difference.cosine, true};
    return {distance_from(angle), bearing_from(origin, c, difference, latitude.sine)};
}

}  // namespace divaviv
