// SPDX-License-Identifier: MIT
// The station list as a picture: an azimuthal equidistant chart centred on
// the own station (azimuthal_projection.h), its land (land_outline.h) and
// the stations, written as one SVG document.
#pragma once

#include "azimuthal_projection.h"
#include "geometry.h"
#include "text_writer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace divaviv {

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
