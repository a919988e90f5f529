// SPDX-License-Identifier: MIT
// Maidenhead locators and great-circle distance and bearing.
//
// Longitudes here are counted positive towards the WEST, latitudes positive
// towards the north, both in degrees. The first point of every operation is
// the own position, the second the station.
#pragma once

#include <cstdint>
#include <string_view>

namespace divaviv {

// The Earth as a sphere of this radius, in kilometres.
inline constexpr double earth_radius_km = 6371.221;

struct locator_position {
    char text[7] = {};       // the locator, field and subsquare letters upper-cased
    double longitude = 0.0;  // degrees, west positive: centre of the square
    double latitude = 0.0;   // degrees, north positive: centre of the square
};

// Accepts exactly six characters: two letters A-R, two digits, two letters
// A-X (letters in either case). Leaves `position` untouched on failure.
bool parse_locator(std::string_view text, locator_position& position);

// Kilometres, 0 to 20016.
std::uint16_t great_circle_distance(double lon1, double lat1, double lon2, double lat2);
// Whole degrees clockwise from north, 0 to 359, from the first point to the second.
std::uint16_t great_circle_bearing(double lon1, double lat1, double lon2, double lat2);

// What every course from one first point shares, worked out once; results
// are bit for bit those of the two functions above.
struct great_circle_origin {
    double l1;  // longitude in radians
    double sin_p1;
    double cos_p1;
};

struct great_circle_course {
    std::uint16_t distance;
    std::uint16_t bearing;
};

great_circle_origin make_origin(double lon1, double lat1);
great_circle_course course_to(const great_circle_origin& origin, double lon2, double lat2);

}  // namespace divaviv
