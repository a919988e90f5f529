// SPDX-License-Identifier: MIT
// What each stage of a station-list conversion costs, measured as divaviv
// does the work, one stage added at a time over the same list:
//   1 reading the list and splitting it into lines
//   2 and splitting each record line into its fields, numbers converted
//     (one pass does both, as in the program)
//   3 and the geometry
//   4 and formatting the result line and the counter (into memory)
// Prints the seconds of each, separated by blanks.
//
//   stage_floors STATION_LIST
#include "file_descriptor.h"
#include "geometry.h"
#include "progress_counter.h"
#include "station_list.h"
#include "text_reader.h"
#include "text_writer.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

class discarding_sink final : public common::byte_sink {
public:
    bool write(const char*, std::size_t) override { return true; }
};

double run_stages(const char* path, int stages, double& checksum)
{
    auto start = std::chrono::steady_clock::now();
    common::file_descriptor file = common::open_file(path, common::open_mode::read_stream);
    if (!file.is_open())
        return -1;
    common::fd_source source(file.get());
    common::text_reader reader(source);
    std::string header_line;
    divaviv::station_header header;
    if (!reader.read_line(header_line, divaviv::header_limit) || !divaviv::check_header(header_line, header))
        return -1;
    const divaviv::great_circle_origin origin = divaviv::make_origin(header.own_position.longitude,
                                                                     header.own_position.latitude);
    discarding_sink sink;
    common::text_writer result(sink), console(sink);
    divaviv::progress_counter counter(console, false);
    divaviv::record_parser parser;
    divaviv::station_record record;
    for (std::string_view line; reader.next_line(line);) {
        line = line.substr(0, line.find('\0'));
        if (!divaviv::is_record_line(line))
            continue;
        if (stages == 1) {
            checksum += static_cast<double>(line.size());
            continue;
        }
        parser.parse(line, record);
        divaviv::great_circle_course course{0, 0};
        if (stages >= 3)
            course = divaviv::course_to(origin, -record.longitude, record.latitude);
        if (stages >= 4) {
            divaviv::write_result_line(result, record, course.distance, course.bearing);
            counter.count_line();
        }
        checksum += record.latitude + course.distance;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: stage_floors STATION_LIST\n", stderr);
        return 2;
    }
    double checksum = 0;
    for (int stages = 1; stages <= 4; ++stages) {
        double seconds = run_stages(argv[1], stages, checksum);
        if (seconds < 0) {
            std::perror(argv[1]);
            return 1;
        }
        std::printf("%s%.6f", stages > 1 ? " " : "", seconds);
    }
    std::printf("\n");
    std::fprintf(stderr, "checksum %.3f\n", checksum);
    return 0;
}
