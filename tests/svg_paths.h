// SPDX-License-Identifier: MIT
// Reading back the paths the station map writes: the `d` attribute of the
// path element whose attributes contain a marker, and its pieces, with
// relative moves and lines made absolute. Coordinates are in pixels (the
// chart's path data counts tenths of a pixel).
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

inline std::string path_data(const std::string& svg, std::string_view marker)
{
    std::size_t at = svg.find(marker);
    if (at == std::string::npos)
        return {};
    std::size_t begin = svg.find(" d=\"", at);
    if (begin == std::string::npos)
        return {};
    begin += 4;
    return svg.substr(begin, svg.find('"', begin) - begin);
}

struct path_piece {
    char command;  // 'M', 'L' (from 'l' and 'h'), 'A' or 'Z'
    double x0, y0;  // where the pen was
    double x, y;    // where it is now
    double radius;  // of an arc
    bool large, sweep;  // of an arc: its flags
};

inline std::vector<path_piece> path_pieces(const std::string& data)
{
    std::vector<path_piece> pieces;
    const char* p = data.c_str();
    auto number = [&p] {
        char* end;
        double value = std::strtod(p, &end);
        p = end;
        while (*p == ' ')
            ++p;
        return value / 10;
    };
    double x = 0, y = 0;
    while (*p) {
        char command = *p++;
        path_piece piece{command, x, y, x, y, 0, false, false};
        switch (command) {
        case 'M':
            x = number();
            y = number();
            break;
        case 'm':
            x += number();
            y += number();
            piece.command = 'M';
            break;
        case 'l':
            x += number();
            y += number();
            piece.command = 'L';
            break;
        case 'h':
            x += number();
            piece.command = 'L';
            break;
        case 'A': {
            piece.radius = number();
            number();  // the second radius, the same
            number();  // rotation
            // The flags, read as numbers: scaled like the rest.
            piece.large = number() != 0;
            piece.sweep = number() != 0;
            x = number();
            y = number();
            break;
        }
        case 'Z':
            break;
        default:
            return {};  // not what the chart writes
        }
        piece.x = x;
        piece.y = y;
        pieces.push_back(piece);
    }
    return pieces;
}

// The outlines of a path as polygons, one per subpath: lines as they are,
// circular arcs in pieces of at most a degree (their centre found from
// their ends, radius and flags, as SVG defines them; y grows downwards, so
// the sweep flag's way is clockwise on the page).
struct path_point {
    double x, y;
};

inline std::vector<std::vector<path_point>> path_polygons(const std::vector<path_piece>& pieces)
{
    std::vector<std::vector<path_point>> polygons;
    for (const path_piece& piece : pieces) {
        if (piece.command == 'M') {
            polygons.push_back({{piece.x, piece.y}});
            continue;
        }
        if (polygons.empty())
            polygons.push_back({{piece.x0, piece.y0}});
        if (piece.command == 'L') {
            polygons.back().push_back({piece.x, piece.y});
        } else if (piece.command == 'A') {
            const double dx = piece.x - piece.x0, dy = piece.y - piece.y0, chord = std::hypot(dx, dy);
            const double r = std::max(piece.radius, chord / 2);
            const double off = std::sqrt(std::max(0.0, r * r - chord * chord / 4));
            const double mx = (piece.x0 + piece.x) / 2, my = (piece.y0 + piece.y) / 2;
            // The centre on the side that gives the arc its size and way.
            for (double side : {1.0, -1.0}) {
                const double cx = mx - side * off * dy / chord, cy = my + side * off * dx / chord;
                const double from = std::atan2(piece.y0 - cy, piece.x0 - cx);
                double span = std::atan2(piece.y - cy, piece.x - cx) - from;
                if (piece.sweep && span < 0)
                    span += 2 * std::numbers::pi;
                if (!piece.sweep && span > 0)
                    span -= 2 * std::numbers::pi;
                if ((std::abs(span) > std::numbers::pi) != piece.large && off > 1e-9)
                    continue;
                const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(span) / (std::numbers::pi / 180))));
                for (int k = 1; k <= steps; ++k)
                    polygons.back().push_back(
                        {cx + r * std::cos(from + span * k / steps), cy + r * std::sin(from + span * k / steps)});
                break;
            }
        }
    }
    return polygons;
}

// Whether a point lies inside a path filled even-odd.
inline bool inside_even_odd(const std::vector<std::vector<path_point>>& polygons, double x, double y)
{
    bool inside = false;
    for (const std::vector<path_point>& polygon : polygons)
        for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
            const path_point a = polygon[i], b = polygon[j];
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
    return inside;
}

}  // namespace testing_support
