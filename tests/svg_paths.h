// SPDX-License-Identifier: MIT
// Reading back the paths the station map writes: the `d` attribute of the
// path element whose attributes contain a marker, and its pieces, with
// relative moves and lines made absolute. Coordinates are in pixels (the
// chart's path data counts tenths of a pixel).
#pragma once

#include <cctype>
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
        path_piece piece{command, x, y, x, y, 0};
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
            number();  // large arc
            number();  // sweep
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

}  // namespace testing_support
