// SPDX-License-Identifier: MIT
#include "night_side.h"

#include "disc_tracer.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace divaviv {
namespace {

constexpr double degree = std::numbers::pi / 180;

// Where the sun stands lower than `altitude`: the places further than 90
// degrees less that height from the subsolar point. Its edge is a circle
// about that point, `along` the angle round it.
class below_altitude final : public sphere_line {
public:
    below_altitude(const sun_position& sun, double altitude)
        : sun_(sun), altitude_(altitude), radius_((90 - altitude) * degree)
    {
        const double phi = sun.subsolar_north * degree, lambda = sun.subsolar_east * degree;
        const double middle[3] = {std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)};
        // The directions east and north at the subsolar point: at right
        // angles to it and to each other even at a pole.
        const double east[3] = {-std::sin(lambda), std::cos(lambda), 0};
        const double north[3] = {-std::sin(phi) * std::cos(lambda), -std::sin(phi) * std::sin(lambda), std::cos(phi)};
        for (int i = 0; i < 3; ++i) {
            middle_[i] = middle[i];
            east_[i] = east[i];
            north_[i] = north[i];
        }
    }

    // The edge from north round by east, a point a degree, closed.
    std::vector<line_point> edge() const
    {
        std::vector<line_point> points;
        for (int step = 0; step < 360; ++step)
            points.push_back({at(step * degree), step > 0});
        // The first place again, at the end of the way round.
        points.push_back({{points.front().place.north, points.front().place.east, 2 * std::numbers::pi}, true});
        return points;
    }

    sphere_place between(const sphere_place& a, const sphere_place& b) const override
    {
        return at((a.along + b.along) / 2);
    }

    bool inside(const sphere_place& place) const override
    {
        return sun_altitude(sun_, place.north, place.east) < altitude_;
    }

private:
    sphere_place at(double angle) const
    {
        double p[3];
        for (int i = 0; i < 3; ++i)
            p[i] = std::cos(radius_) * middle_[i] +
                   std::sin(radius_) * (std::cos(angle) * north_[i] + std::sin(angle) * east_[i]);
        return {std::asin(std::fmax(-1.0, std::fmin(1.0, p[2]))) / degree, std::atan2(p[1], p[0]) / degree, angle};
    }

    const sun_position& sun_;
    double altitude_, radius_;
    double middle_[3], east_[3], north_[3];
};

}  // namespace

night_paths trace_night_side(const azimuthal_projection& projection, const sun_position& sun)
{
    // The twilight band is the area below sunset's height less the one below
    // dusk's, which lies inside it: both in one even-odd path.
    const below_altitude sunset(sun, sunset_altitude), dusk(sun, civil_dusk_altitude);
    svg_path twilight, night, terminator, unused;
    trace_ring(projection, sunset.edge(), sunset, twilight, terminator);
    trace_ring(projection, dusk.edge(), dusk, night, unused);
    return {twilight.text() + night.text(), night.text(), terminator.text()};
}

}  // namespace divaviv
