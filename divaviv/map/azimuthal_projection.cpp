// SPDX-License-Identifier: MIT
#include "azimuthal_projection.h"

#include <algorithm>
#include <cmath>

namespace divaviv {
namespace {

// Turns places on the sphere into chart points and back. The constructor builds three
// perpendicular unit vectors at the own position; place() measures a place against them to get its
// direction and central angle, and scales the angle linearly to a radius. place_at() runs the same
// frame backwards, and locate() feeds it from a chart point. Chart y grows downwards, so north is
// subtracted from the centre's y.
constexpr double degree = std::numbers::pi / 180.0;

// The cap round the antipode that is left out: 0.05 degrees, an eighth of a
// pixel on the rim of a chart drawn to the antipode.
constexpr double hidden_cap = 0.05 * std::numbers::pi / 180;

double dot(const double (&a)[3], const double (&b)[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

azimuthal_projection::azimuthal_projection(double own_north, double own_east, map_point centre, double rim_radius,
                                           double rim_angle)
    : centre_(centre), rim_radius_(rim_radius), rim_angle_(rim_angle), rim_km_(rim_angle * earth_radius_km)
{
    // The own longitude fixes the east and north vectors even at a pole, where the latitude alone
    // would leave them undefined.
    const double phi = own_north * degree, lambda = own_east * degree;
    own_[0] = std::cos(phi) * std::cos(lambda);
    own_[1] = std::cos(phi) * std::sin(lambda);
    own_[2] = std::sin(phi);
    east_[0] = -std::sin(lambda);
    east_[1] = std::cos(lambda);
    east_[2] = 0;
    north_[0] = -std::sin(phi) * std::cos(lambda);
    north_[1] = -std::sin(phi) * std::sin(lambda);
    north_[2] = std::cos(phi);
}

azimuthal_projection::placed azimuthal_projection::place(double north, double east) const
{
    return place(north, east, latitude_terms_of(north));
}

azimuthal_projection::placed azimuthal_projection::place(double, double east, const latitude_terms& latitude) const
{
    const double lambda = east * degree;
    const double p[3] = {latitude.cosine * std::cos(lambda), latitude.cosine * std::sin(lambda), latitude.sine};
    double towards_east = dot(p, east_), towards_north = dot(p, north_);
    // Both are at most 1: no need for hypot's care about overflow, and a
    // square root is correctly rounded everywhere.
    double across = std::sqrt(towards_east * towards_east + towards_north * towards_north);
    // across is the sine of the central angle and the dot product its cosine; atan2 of both stays
    // exact near 0 and pi, where acos would lose digits.
    double angle = std::atan2(across, dot(p, own_));
    // With a rim at pi and a radius of 400, a place a quarter of the way round the Earth (pi / 2)
    // lands 200 from the centre.
    double r = angle / rim_angle_ * rim_radius_;
    // No direction exists here and the division below would be 0 / 0; the returned angle still
    // tells the centre (0) from the antipode (pi).
    if (across == 0)
        return {centre_, angle};
    return {{centre_.x + r * towards_east / across, centre_.y - r * towards_north / across}, angle};
}

std::optional<map_point> azimuthal_projection::place_from_course(const latitude_terms& latitude,
                                                                 const course_terms& course) const
{
    if (!course.given)
        return std::nullopt;
    // In the frame turned to the own meridian: own_[2] and north_[2] are the
    // sine and cosine of the own latitude.
    const double towards_east = latitude.cosine * course.sin_longitude_difference;
    const double towards_north =
        north_[2] * latitude.sine - own_[2] * latitude.cosine * course.cos_longitude_difference;
    const double across = std::sqrt(towards_east * towards_east + towards_north * towards_north);
    // Written as a negation so that a NaN is turned away too.
    if (!(across > 1e-3))
        return std::nullopt;
    const double r = course.angle / rim_angle_ * rim_radius_;
    return map_point{centre_.x + r * towards_east / across, centre_.y - r * towards_north / across};
}

void azimuthal_projection::place_at(double angle, double bearing, double& north, double& east) const
{
    double p[3];
    for (int i = 0; i < 3; ++i)
        p[i] = std::cos(angle) * own_[i] +
               std::sin(angle) * (std::cos(bearing) * north_[i] + std::sin(bearing) * east_[i]);
    // Rounding can push p[2] just past 1, for which asin gives NaN.
    north = std::asin(std::clamp(p[2], -1.0, 1.0)) / degree;
    east = std::atan2(p[1], p[0]) / degree;
}

bool azimuthal_projection::locate(map_point point, double& north, double& east) const
{
    const double dx = point.x - centre_.x, dy = centre_.y - point.y;
    const double r = std::sqrt(dx * dx + dy * dy);
    const bool inside = r <= rim_radius_;
    // dx comes first, so the angle runs clockwise from north: a point due right of the centre
    // gives pi / 2. The radius is capped at the rim, and at the centre itself atan2(0, 0) is 0,
    // which yields the own position.
    place_at(std::min(r, rim_radius_) / rim_radius_ * rim_angle_, std::atan2(dx, dy), north, east);
    return inside;
}

double azimuthal_projection::visible_angle() const { return std::min(rim_angle_, std::numbers::pi - hidden_cap); }

}  // namespace divaviv
