// SPDX-License-Identifier: MIT
// The station list (a header line naming the own locator, then records
// "tag:name:CQ zone:latitude:longitude:ITU zone") and the result file (one
// line per converted record).
#pragma once

#include "geometry.h"
#include "text_reader.h"
#include "text_writer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace divaviv {

// The header is read with room for this many characters; the rest of a
// longer first line is read as the next line.
inline constexpr std::size_t header_limit = 19;

struct station_header {
    std::string locator_as_typed;
    locator_position own_position;
};

// "My QTH : JO40HD": a word starting with "My", one starting with "QTH"
// (both ignoring case), a ':' and a locator; anything after it is ignored.
// `cut` says that the first line went on past `line`: a locator that runs
// up to the cut may have lost characters, so only six are taken there.
bool parse_header(std::string_view line, bool cut, station_header& header);

// The header a list made by the program starts with, without its line end.
inline std::string header_line(std::string_view locator) { return "My QTH : " + std::string(locator); }

enum class header_result { accepted, rejected, unreadable };

// Reads the first line of the list (after a UTF-8 byte-order mark) and
// parses it; unreadable when a read error cut it short.
header_result read_header(common::text_reader& list, station_header& header);

// Lines of ten characters or fewer, and lines that start with a space, are
// passed over.
bool is_record_line(std::string_view line);

// The text fields are views into the line they were split from, valid until
// that line changes. Written out, a space in the tag shows as '@' and an '@'
// in the name as a space, so they may hold the text as split or as typed.
struct station_record {
    std::string_view tag;
    std::string_view name;
    std::int16_t cq_zone = 0;
    double latitude = 0.0;   // degrees, north positive
    double longitude = 0.0;  // degrees, east positive
    std::int16_t itu_zone = 0;
};

// The numeric fields, in the order they stand in a record line.
enum numeric_field { cq_zone_field, latitude_field, longitude_field, itu_zone_field, numeric_fields };

// How a numeric field of a line was read, where not as written: bits.
enum field_problem : std::uint8_t {
    unreadable = 1,    // not read: it keeps the value of the line before
    partly_read = 2,   // followed directly by what is no separator, which became the next field
    out_of_range = 4,  // a latitude beyond +-90 or a longitude beyond +-180 degrees
};

struct field_report {
    std::uint8_t problems[numeric_fields] = {};
    bool any() const { return (problems[0] | problems[1] | problems[2] | problems[3]) != 0; }
};

// Splits a record line, left as it stands, into `record`, in one pass.
// Fields are read in order until one cannot be read: text fields not read
// become empty, numeric fields not read keep the value they had, so a
// record reused from line to line carries them over from the previous
// converted line. Separators are ':' and ';' and every whitespace character
// but the space, which belongs to its field. Tells on the way which numbers
// were not read as written. The record's text fields are valid until the
// next parse.
class record_parser {
public:
    field_report parse(std::string_view line, station_record& record);

private:
    // Lines that fit are read from a copy with zeros after it, so that
    // numbers can be read eight bytes at a time up to the line's end: with
    // the eight-byte reading this takes 8% off a conversion of 2,000,000
    // records (0.736 s against 0.798 s, medians of 21 interleaved runs).
    static constexpr std::size_t padding = 16;
    char padded_[4096 + padding];
};

// "tag distance bearing CQ-zone ITU-zone name" and a line end; the bearing
// (0 to 359) has at most three digits.
void write_result_line(common::text_writer& out, const station_record& record, std::uint16_t distance,
                       std::uint16_t bearing);

}  // namespace divaviv
