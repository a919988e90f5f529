// SPDX-License-Identifier: MIT
// The map writer over any own position, radius, title, layers (the night
// side, the grid, a paper, the language and unit) and stations (tags of any
// bytes, any coordinates, suspect or not, a list's or a log's with any
// status and placement): the document is well-formed XML in UTF-8 and its
// size stays within a bound linear in the stations labelled.
//
// Input: six bytes for the locator, one for the radius (0: the antipode),
// one for the title's length, the title, then per station one byte for the
// tag's length, the tag (also its name), two doubles (north, east), the
// distance and bearing (two 16-bit numbers of any value) and a byte: its
// lowest bit for suspect, the next two the status, the one above them for
// an entity.
#include "fuzz_check.h"
#include "fuzz_locator.h"
#include "geometry.h"
#include "station_map.h"
#include "test_doubles.h"
#include "text_basics.h"
#include "text_writer.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The bytes of a well-formed UTF-8 character at `at`, or 0.
std::size_t utf8_length(std::string_view text, std::size_t at)
{
    return common::first_utf8_character(text.substr(at)).length;
}

bool is_name_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == ':' ||
           c == '_' || c == '.';
}

// An entity reference at `at` (just after '&'): its length up to ';', or 0.
std::size_t entity_length(std::string_view text, std::size_t at)
{
    for (std::string_view name : {"amp;", "lt;", "gt;", "quot;", "apos;"})
        if (text.substr(at, name.size()) == name)
            return name.size();
    return 0;
}

// Well-formed as the map writes it: one declaration, elements properly
// nested and closed, attribute values quoted, text and values with markup
// characters escaped, UTF-8 throughout, no control characters but CR LF.
bool well_formed(std::string_view svg)
{
    const std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    if (svg.substr(0, declaration.size()) != declaration)
        return false;
    std::vector<std::string_view> open;
    bool root_seen = false;
    std::size_t i = declaration.size();
    while (i < svg.size()) {
        char c = svg[i];
        if (c == '<') {
            bool closing = i + 1 < svg.size() && svg[i + 1] == '/';
            std::size_t name_start = i + (closing ? 2 : 1), j = name_start;
            while (j < svg.size() && is_name_char(svg[j]))
                ++j;
            if (j == name_start)
                return false;
            std::string_view name = svg.substr(name_start, j - name_start);
            if (closing) {
                if (open.empty() || open.back() != name || j >= svg.size() || svg[j] != '>')
                    return false;
                open.pop_back();
                i = j + 1;
                continue;
            }
            if (open.empty() && root_seen)
                return false;  // a second root
            // Attributes: name="value".
            while (true) {
                while (j < svg.size() && svg[j] == ' ')
                    ++j;
                if (j >= svg.size())
                    return false;
                if (svg[j] == '>' || (svg[j] == '/' && j + 1 < svg.size() && svg[j + 1] == '>'))
                    break;
                std::size_t attribute_start = j;
                while (j < svg.size() && is_name_char(svg[j]))
                    ++j;
                if (j == attribute_start || j + 1 >= svg.size() || svg[j] != '=' || svg[j + 1] != '"')
                    return false;
                j += 2;
                while (j < svg.size() && svg[j] != '"') {
                    if (svg[j] == '<')
                        return false;
                    if (svg[j] == '&') {
                        std::size_t length = entity_length(svg, j + 1);
                        if (length == 0)
                            return false;
                        j += length;
                    } else {
                        std::size_t length = utf8_length(svg, j);
                        if (length == 0 || static_cast<unsigned char>(svg[j]) < 0x20)
                            return false;
                        j += length - 1;
                    }
                    ++j;
                }
                if (j >= svg.size())
                    return false;
                ++j;
            }
            root_seen = true;
            if (svg[j] == '/') {
                i = j + 2;
            } else {
                open.push_back(name);
                i = j + 1;
            }
            continue;
        }
        if (c == '&') {
            std::size_t length = entity_length(svg, i + 1);
            if (length == 0)
                return false;
            i += length + 1;
            continue;
        }
        if (c == '\r') {
            if (i + 1 >= svg.size() || svg[i + 1] != '\n')
                return false;
            i += 2;
            continue;
        }
        if (c == '>' || c == '\n' || (static_cast<unsigned char>(c) < 0x20 && c != '\t'))
            return false;
        if (open.empty() && c != ' ')
            return false;  // text outside the root
        std::size_t length = utf8_length(svg, i);
        if (length == 0)
            return false;
        i += length;
    }
    return root_seen && open.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 8)
        return 0;
    const divaviv::locator_position own = fuzz_own_position(data);
    divaviv::map_options options;
    if (data[6] != 0)
        options.radius_km = divaviv::map_radius_least_km +
                            (divaviv::map_radius_most_km - divaviv::map_radius_least_km) * (data[6] - 1) / 254.0;
    // The layers, from bits the rest does not read alone: the night side at
    // a moment of the sun's years, the grid, a paper, English.
    const std::uint32_t layers = static_cast<std::uint32_t>(data[0] ^ data[3]) << 8 | (data[1] ^ data[4] ^ data[7]);
    if (layers & 1)
        options.time = -631'152'000 + static_cast<divaviv::utc_seconds>(layers) * 72'000;
    options.grid = (layers & 2) != 0;
    static constexpr const char* papers[] = {"a4", "a3-landscape", "letter", "tabloid"};
    if (layers & 4)
        options.page = divaviv::parse_paper(papers[(layers >> 3) % 4]);
    if (layers & 32)
        options.language = divaviv::map_language::english;
    if (layers & 64)
        options.unit = divaviv::distance_unit::miles;
    std::size_t at = 8;
    std::size_t title_size = std::min<std::size_t>(data[7], size - at);
    options.title.assign(reinterpret_cast<const char*>(data + at), title_size);
    at += title_size;

    divaviv::station_map chart(own, own.text, options);
    std::size_t stations = 0;
    while (at < size) {
        const std::size_t wanted = data[at] % 32;
        ++at;
        std::size_t tag_size = std::min(wanted, size - at);
        std::string_view tag(reinterpret_cast<const char*>(data + at), tag_size);
        at += tag_size;
        if (size - at < 21)
            break;
        divaviv::station_record station;
        station.tag = tag;
        station.name = tag;
        std::memcpy(&station.latitude, data + at, 8);
        std::memcpy(&station.longitude, data + at + 8, 8);
        divaviv::great_circle_course course{};
        std::memcpy(&course, data + at + 16, sizeof course);
        divaviv::field_report report;
        report.problems[divaviv::itu_zone_field] = data[at + 20] & 1 ? divaviv::unreadable : 0;
        const divaviv::station_mark mark{static_cast<divaviv::qso_status>(data[at + 20] >> 1 & 3),
                                         (data[at + 20] & 8) != 0};
        chart.add({0, station, report, divaviv::latitude_terms_of(station.latitude), course}, mark);
        at += 21;
        ++stations;
    }

    common::memory_sink sink;
    {
        common::text_writer out(sink);
        chart.write(out);
        FUZZ_CHECK(out.flush());
    }
    const std::string& svg = sink.bytes();
    // The land and the frame, then for each labelled station its dot with
    // the tooltip, its label or its line in the list: at most a kilobyte or so.
    FUZZ_CHECK(svg.size() <= (1u << 20) + 1200 * stations);
    FUZZ_CHECK(well_formed(svg));
    return 0;
}
