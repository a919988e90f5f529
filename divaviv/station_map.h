// SPDX-License-Identifier: MIT
// The station list as a picture: an azimuthal equidistant chart centred on
// the own station, written as SVG. Every straight line from the centre is a
// great circle, the angle from north is the bearing and the radius the
// distance, out to the antipode on the rim, on the same sphere as the
// distances of the result file.
#pragma once

#include "geometry.h"
#include "text_writer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace divaviv {

struct map_point {
    double x = 0;  // pixels from the left
    double y = 0;  // pixels from the top
};

// Where places and courses land on the chart.
class azimuthal_projection {
public:
    // Own position in degrees, north and east positive.
    azimuthal_projection(double own_north, double own_east, map_point centre, double rim_radius);

    map_point centre() const { return centre_; }
    double rim_radius() const { return rim_radius_; }

    // A course from the centre: kilometres and degrees clockwise from north.
    map_point at_course(double distance_km, double bearing_degrees) const;

    // A place in degrees, north and east positive, and its angle from the
    // centre as seen from the Earth's middle (pi at the antipode).
    struct placed {
        map_point point;
        double angle;
    };
    placed place(double north, double east) const;

    // The place at `angle` from the centre in the direction `bearing`
    // (radians): degrees north and east.
    void place_at(double angle, double bearing, double& north, double& east) const;

private:
    map_point centre_;
    double rim_radius_;
    // The own position and the directions north and east there, as unit
    // vectors from the Earth's middle.
    double own_[3], north_[3], east_[3];
};

class station_map {
public:
    // `title` names the own station, as the console's own-position line does.
    station_map(const locator_position& own, std::string_view title);

    // A converted station, at the distance and bearing of its result line.
    void add(std::string_view tag, great_circle_course course);

    // The whole chart.
    void write(common::text_writer& out) const;

    const azimuthal_projection& projection() const { return projection_; }

    static constexpr std::size_t most_labels = 1000;  // more stations: dots only

private:
    struct label {
        map_point at;
        std::string tag;
    };

    void write_land(common::text_writer& out) const;
    void write_frame(common::text_writer& out) const;
    void write_stations(common::text_writer& out) const;

    azimuthal_projection projection_;
    std::string title_;
    std::uint64_t stations_ = 0;
    // One bit per pixel of the square around the disc: where a dot is.
    std::size_t grid_size_;
    std::vector<std::uint64_t> occupied_;
    std::vector<label> labels_;
};

}  // namespace divaviv
