// SPDX-License-Identifier: MIT
// Maidenhead locators and great-circle distance and bearing.
//
// Every longitude that passes this interface is counted positive towards
// the EAST, every latitude positive towards the north, both in degrees, as
// the station list writes them. The first point of a course is the own
// position, the second the station.
#pragma once

#include <cstdint>
#include <string_view>

namespace divaviv {

// The Earth as a sphere of this radius, in kilometres.
inline constexpr double earth_radius_km = 6371.221;

// The longest locator read: field, square, subsquare, extended square, and
// its subsquare.
inline constexpr std::size_t longest_locator = 10;

struct locator_position {
    char text[longest_locator + 1] = {};  // the locator, its letters upper-cased
    double longitude = 0.0;               // degrees, east positive: centre of the square
    double latitude = 0.0;                // degrees, north positive: centre of the square
};

// Accepts 4, 6, 8 or 10 characters: two letters A-R, two digits, then
// optionally two letters A-X, two digits, two letters A-X (letters in either
// case). The position is the centre of the square named. Leaves `position`
// untouched on failure.
bool parse_locator(std::string_view text, locator_position& position);

// What every course from one first point shares, worked out once.
struct great_circle_origin {
    double l1;  // longitude in radians, west positive, as the formula wants it
    double sin_p1;
    double cos_p1;
};

struct great_circle_course {
    std::uint16_t distance;  // kilometres, 0 to 20016
    std::uint16_t bearing;   // whole degrees clockwise from north, 0 to 359
};

// The sine and cosine of a station's latitude: its course needs them, and
// a map's projection of the same station takes them from there rather than
// work them out again (a third of the map's cost for a long list).
struct latitude_terms {
    double sine;
    double cosine;
};
latitude_terms latitude_terms_of(double north);

// What else a course works out on its way, for a map's projection of the
// same station: the central angle (radians, from the own position) and the
// sine and cosine of the difference of longitudes, the station's less the
// own. Not given for a course worked out without them.
struct course_terms {
    double angle = 0;
    double sin_longitude_difference = 0;
    double cos_longitude_difference = 0;
    bool given = false;
};

// Positions are taken north first, then east, as everywhere in divaviv.
great_circle_origin make_origin(double own_north, double own_east);
great_circle_course course_to(const great_circle_origin& origin, double north, double east);
// The same, with the station's latitude terms worked out already, and the
// terms of the course handed on.
great_circle_course course_to(const great_circle_origin& origin, double north, double east,
                              const latitude_terms& latitude, course_terms* terms = nullptr);

}  // namespace divaviv
