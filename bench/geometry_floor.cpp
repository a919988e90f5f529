// SPDX-License-Identifier: MIT
// The compute floor of a station-list conversion: only the trigonometric
// and square-root calls the geometry needs per record, over coordinates
// parsed into memory beforehand, the own position's values worked out once.
// Prints the seconds the calls took.
//
//   geometry_floor STATION_LIST
#include "field_syntax.h"
#include "file_descriptor.h"
#include "station_list.h"
#include "text_reader.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: geometry_floor STATION_LIST\n", stderr);
        return 2;
    }
    common::file_descriptor file = common::open_file(argv[1], common::open_mode::read_stream);
    if (!file.is_open()) {
        std::perror(argv[1]);
        return 1;
    }
    common::fd_source source(file.get());
    common::text_reader reader(source);
    std::string line;
    divaviv::station_header header;
    // The first line must be a valid header, as the own position comes from it; if no line can be
    // read, the parser is not called.
    if (!reader.next_line_copy(line, divaviv::header_limit) || !divaviv::parse_header(line, false, header)) {
        std::fputs("no header\n", stderr);
        return 1;
    }
    // Longitudes are stored negated, west positive, to match l1 below.
    std::vector<double> west, north;
    divaviv::station_record record;
    divaviv::record_parser parser;
    for (std::string_view text; reader.next_line_view(text);) {
        if (!divaviv::is_record_line(text))
            continue;
        parser.parse(text, record);
        west.push_back(-record.longitude);
        north.push_back(record.latitude);
    }

    // The arcsine of 1 is a quarter turn, so a 90th of it is one degree in radians.
    const double half_pi = std::asin(1.0), degree = half_pi / 90.0;
    const double l1 = -header.own_position.longitude * degree;
    const double p1 = header.own_position.latitude * degree;
    const double sin_p1 = std::sin(p1), cos_p1 = std::cos(p1);
    double sink = 0;
    auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < west.size(); ++i) {
        double l2 = west[i] * degree, p2 = north[i] * degree;
        double sin_p2 = std::sin(p2), cos_p2 = std::cos(p2);
        // Cosine of the angle between the two positions, by the spherical law of cosines.
        double cc = sin_p1 * sin_p2 + cos_p1 * cos_p2 * std::cos(l1 - l2);
        // Rounding can push cc just past 1, hence the absolute value. The small addend keeps sc at
        // 1e-6 or more, so for two equal positions sin(c) below is still not zero as a divisor.
        double sc = std::sqrt(std::fabs(1.0 - cc * cc) + 1e-12);
        // The arguments are swapped against the next line, so this is a quarter turn minus c.
        double distance_angle = std::atan2(cc, sc);
        double c = std::atan2(sc, cc);
        double ca = (sin_p2 - sin_p1 * std::cos(c)) / (cos_p1 * std::sin(c));
        double sa = std::sqrt(std::fabs(1.0 - ca * ca) + 1e-12);
        double bearing = std::atan2(sa, ca);
        // The arctangent gives a bearing between 0 and 180 degrees only; the sine's sign tells
        // east from west. Summing and later printing the results keeps the calls from being
        // optimised away.
        sink += distance_angle + bearing + std::sin(l1 - l2);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.6f\n", seconds);
    std::fprintf(stderr, "%zu records, checksum %.3f\n", west.size(), sink);
    return 0;
}
