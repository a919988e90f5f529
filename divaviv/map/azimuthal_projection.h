// SPDX-License-Identifier: MIT
// Where places and courses land on an azimuthal equidistant chart centred on
// the own station: every straight line from the centre is a great circle,
// the angle from north is the bearing and the radius the distance, on the
// same sphere as the distances of the result file.
#pragma once

#include "map_chart.h"

#include <optional>

namespace divaviv {

class azimuthal_projection {
public:
    // Own position in degrees, north and east positive; the rim at the
    // angle `rim_angle` from it as seen from the Earth's middle (radians:
    // pi, the antipode, by default).
    azimuthal_projection(double own_north, double own_east, map_point centre, double rim_radius,
                         double rim_angle = std::numbers::pi);

    map_point centre() const { return centre_; }
    double rim_radius() const { return rim_radius_; }
    double rim_angle() const { return rim_angle_; }
    double rim_km() const { return rim_km_; }

    // A place in degrees, north and east positive, and its angle from the
    // centre as seen from the Earth's middle (pi at the antipode). Places
    // beyond the rim are placed on the same scale, outside the disc.
    struct placed {
        map_point point;
        double angle;
    };
    placed place(double north, double east) const;
    // The same, with the sine and cosine of the latitude worked out already
    // (by the course, latitude_terms_of): the very bits place() would use.
    placed place(double north, double east, const latitude_terms& latitude) const;
    // Nearly place()'s point, from the course's own central angle and
    // difference of longitudes, with no trigonometric call: within 1e-9
    // pixels of it (the projection's test holds that), or nothing within
    // 0.06 degrees of the centre and of the antipode, where the course's
    // angle is the less exact.
    std::optional<map_point> place_from_course(const latitude_terms& latitude, const course_terms& course) const;

    // The place at `angle` from the centre in the direction `bearing`
    // (radians): degrees north and east.
    void place_at(double angle, double bearing, double& north, double& east) const;

    // The place a point of the chart shows, degrees north and east: the
    // inverse of place() inside the disc. False outside it (north and east
    // are then those of the rim in that direction).
    bool locate(map_point point, double& north, double& east) const;

    // How far from the centre the chart shows places, as an angle: the rim,
    // or on a chart to the antipode a hair short of it. All of a tiny cap
    // round the antipode would lie on the rim, and a line through it would
    // jump across the disc; so lines and fills are cut where they enter it.
    double visible_angle() const;

private:
    map_point centre_;
    double rim_radius_;
    double rim_angle_;
    double rim_km_;
    // The own position and the directions north and east there, as unit
    // vectors from the Earth's middle.
    double own_[3], north_[3], east_[3];
};

}  // namespace divaviv
