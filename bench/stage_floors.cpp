// SPDX-License-Identifier: MIT
// What each stage of a station-list conversion costs, measured with the
// program's own record loop, one stage added at a time over the same list:
//   1 reading the list and splitting it into lines
//   2 and the record loop: fields and numbers, distance and bearing
//   3 and the program's output: result lines, counter and warnings (into memory)
// Prints the seconds of each, separated by blanks.
//
//   stage_floors STATION_LIST
#include "conversion.h"
#include "file_descriptor.h"
#include "geometry.h"
#include "line_warnings.h"
#include "progress_counter.h"
#include "station_list.h"
#include "text_reader.h"
#include "text_writer.h"

#include <chrono>
#include <cstdio>

namespace {

// Counts what it is given, so that nothing is optimised away.
class discarding_sink final : public common::byte_sink {
public:
    bool write(const char*, std::size_t size) override
    {
        bytes += size;
        return true;
    }
    std::size_t bytes = 0;
};

// Takes each converted record and adds it up, so that nothing is optimised away.
class summing_sink final : public divaviv::record_sink {
public:
    bool take(const divaviv::converted_record& converted) override
    {
        sum += converted.record.latitude + converted.course.distance;
        return true;
    }
    double sum = 0;
};

// The program's output of each record, as its main() wires it, without the map.
class output_sink final : public divaviv::record_sink {
public:
    output_sink(common::text_writer& result, divaviv::progress_counter& counter, divaviv::line_warnings& warnings)
        : result_(result), counter_(counter), warnings_(warnings)
    {
    }
    bool take(const divaviv::converted_record& converted) override
    {
        divaviv::write_result_line(result_, converted.record, converted.course.distance, converted.course.bearing);
        warnings_.note(converted.line, converted.report);
        counter_.count_line();
        return !result_.failed();
    }

private:
    common::text_writer& result_;
    divaviv::progress_counter& counter_;
    divaviv::line_warnings& warnings_;
};

double run_stages(const char* path, int stages, double& checksum)
{
    auto start = std::chrono::steady_clock::now();
    common::file_descriptor file = common::open_file(path, common::open_mode::read_stream);
    if (!file.is_open())
        return -1;
    common::fd_source source(file.get());
    common::text_reader reader(source);
    divaviv::station_header header;
    if (divaviv::read_header(reader, header) != divaviv::header_result::accepted)
        return -1;
    if (stages == 1) {
        for (std::string_view line; reader.next_line_view(line);)
            checksum += static_cast<double>(line.size());
    } else if (stages == 2) {
        summing_sink sums;
        divaviv::convert_records(reader, header.own_position, sums);
        checksum += sums.sum;
    } else {
        discarding_sink sink;
        common::text_writer result(sink), console(sink);
        divaviv::progress_counter counter(console, false);
        divaviv::line_warnings warnings;
        output_sink output(result, counter, warnings);
        divaviv::convert_records(reader, header.own_position, output);
        result.flush();
        console.flush();
        checksum += static_cast<double>(sink.bytes);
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
    for (int stages = 1; stages <= 3; ++stages) {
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
