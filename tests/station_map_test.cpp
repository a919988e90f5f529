// SPDX-License-Identifier: MIT
// The map document: the own position as the title writes it.
#include "station_map.h"

#include <gtest/gtest.h>

namespace divaviv {
namespace {

// The own position as the title writes it: hemisphere letters, no minus
// sign, a value that rounds to nothing counted north and east.
TEST(MapPositionText, WritesHemispheresNotSigns)
{
    const struct {
        double north, east;
        const char* text;
    } cases[] = {
        {52.5208, 13.375, "52.52N 13.38O"},     // north east
        {41.7292, -72.7083, "41.73N 72.71W"},   // north west
        {-33.8542, 151.2083, "33.85S 151.21O"}, // south east
        {-22.9, -43.2, "22.90S 43.20W"},        // south west
        {0.0, 10.0, "0.00N 10.00O"},            // on the equator
        {-0.004, -0.004, "0.00N 0.00O"},        // rounds to it, from the south west
        {-0.006, 179.9583, "0.01S 179.96O"},
        {10.0, -179.9583, "10.00N 179.96W"},    // either side of the date line
        {10.0, 180.0, "10.00N 180.00O"},
        {-10.0, -180.0, "10.00S 180.00W"},
        {89.9792, -0.0417, "89.98N 0.04W"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map_position_text(c.north, c.east), c.text) << c.north << ' ' << c.east;
}

}  // namespace
}  // namespace divaviv
