// SPDX-License-Identifier: MIT
#include "list_map.h"

#include "byte_stream.h"
#include "conversion.h"
#include "station_list.h"
#include "text_reader.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace divaviv {
namespace {

// The list's lines, each ended by a line feed, handed out piece by piece
// without making the whole list once more.
class list_lines final : public common::byte_source {
public:
    list_lines(const std::string& header, const std::vector<std::string>& records) : header_(header), records_(records) {}

    std::ptrdiff_t read(char* buffer, std::size_t size) override
    {
        std::size_t given = 0;
        while (given < size && line_ <= records_.size()) {
            const std::string& line = line_ == 0 ? header_ : records_[line_ - 1];
            if (at_ < line.size()) {
                const std::size_t n = std::min(size - given, line.size() - at_);
                std::memcpy(buffer + given, line.data() + at_, n);
                given += n;
                at_ += n;
                continue;
            }
            buffer[given++] = '\n';
            ++line_;
            at_ = 0;
        }
        return static_cast<std::ptrdiff_t>(given);
    }

private:
    const std::string& header_;
    const std::vector<std::string>& records_;
    std::size_t line_ = 0;  // 0: the header, then the records from 1
    std::size_t at_ = 0;    // bytes of the line handed out
};

// Each converted record onto the map with its mark, found by its line:
// the header is line 1, the records follow.
class map_records final : public record_sink {
public:
    map_records(station_map& chart, const std::vector<station_mark>& marks) : chart_(chart), marks_(marks) {}
    bool take(const converted_record& converted) override
    {
        const auto record = static_cast<std::size_t>(converted.line - 2);
        chart_.add(converted, record < marks_.size() ? marks_[record] : station_mark{});
        return true;
    }

private:
    station_map& chart_;
    const std::vector<station_mark>& marks_;
};

}  // namespace

bool write_list_map(const std::string& locator, const std::vector<std::string>& records,
                    const std::vector<station_mark>& marks, const map_options& options, common::text_writer& out)
{
    const std::string header_text = header_line(locator);
    list_lines lines(header_text, records);
    common::text_reader list(lines);
    station_header header;
    if (read_header(list, header) != header_result::accepted)
        return false;
    station_map chart(header.own_position, header.locator_as_typed, options);
    map_records sink(chart, marks);
    convert_records(list, header.own_position, sink);
    chart.write(out);
    return true;
}

}  // namespace divaviv
