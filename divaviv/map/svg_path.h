// SPDX-License-Identifier: MIT
// SVG path data, compact: whole tenths of a pixel, relative lines, points
// that would move the pen less than half a pixel left out.
#pragma once

#include "map_chart.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace divaviv {

inline long to_units(double pixels) { return std::lround(pixels * chart::units); }
// A coordinate or length as the document writes it: whole tenths of a pixel.
inline std::string number(double pixels) { return std::to_string(to_units(pixels)); }

class svg_path {
public:
    void move(map_point p)
    {
        x_ = to_units(p.x);
        y_ = to_units(p.y);
        text_ += 'M' + std::to_string(x_) + ' ' + std::to_string(y_);
    }
    // `keep`: drawn even when short, so that a run ends where it should.
    void line(map_point p, bool keep = false)
    {
        long x = to_units(p.x), y = to_units(p.y);
        long dx = x - x_, dy = y - y_;
        if (dx == 0 && dy == 0)
            return;
        if (!keep && std::abs(dx) + std::abs(dy) < chart::units / 2)
            return;
        text_ += 'l' + std::to_string(dx) + (dy < 0 ? "" : " ") + std::to_string(dy);
        x_ = x;
        y_ = y;
    }
    // Along a circle about the centre: clockwise is the way bearings grow.
    void arc(map_point p, double radius, bool large, bool clockwise)
    {
        x_ = to_units(p.x);
        y_ = to_units(p.y);
        text_ += 'A' + std::to_string(to_units(radius)) + ' ' + std::to_string(to_units(radius)) + " 0 " +
                 (large ? '1' : '0') + ' ' + (clockwise ? '1' : '0') + ' ' + std::to_string(x_) + ' ' +
                 std::to_string(y_);
    }
    void close() { text_ += 'Z'; }
    const std::string& text() const { return text_; }

private:
    std::string text_;
    long x_ = 0, y_ = 0;
};

}  // namespace divaviv
