// SPDX-License-Identifier: MIT
// The map document: the list of the stations without room on the chart
// (its order, its numbers, its columns, its end), stations at one point as
// one dot, the tooltips, the page growing with the list, the parts' classes;
// the own position as the title writes it; the same bytes on every machine.
#include "chart_reading.h"
#include "geometry.h"
#include "label_font.h"
#include "label_layout_check.h"
#include "map_chart.h"
#include "station_map.h"
#include "test_doubles.h"
#include "text_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace divaviv {
namespace {

using testing_support::chart_reading;

struct listed_station {
    std::string tag, name;
    double north, east;
    bool suspect = false;
};

// The map of `stations` from `locator`, as the conversion hands them over:
// each with its course from the own position.
std::string draw(const char* locator, const std::vector<listed_station>& stations, double radius_km = 0)
{
    locator_position own;
    EXPECT_TRUE(parse_locator(locator, own));
    map_options options;
    options.radius_km = radius_km;
    station_map chart(own, locator, options);
    const great_circle_origin origin = make_origin(own.latitude, own.longitude);
    for (const listed_station& s : stations) {
        station_record record;
        record.tag = s.tag;
        record.name = s.name;
        record.latitude = s.north;
        record.longitude = s.east;
        field_report report;
        report.problems[latitude_field] = s.suspect ? partly_read : 0;
        chart.add({0, record, report, latitude_terms_of(s.north), course_to(origin, s.north, s.east)});
    }
    common::memory_sink sink;
    {
        common::text_writer out(sink);
        chart.write(out);
    }
    return sink.bytes();
}

great_circle_course course_from(const char* locator, double north, double east)
{
    locator_position own;
    EXPECT_TRUE(parse_locator(locator, own));
    return course_to(make_origin(own.latitude, own.longitude), north, east);
}

// "S17" and the like, made piece by piece: GCC 12 warns of a false overlap
// in an addition that starts with a literal.
std::string numbered(char letter, int i)
{
    std::string tag(1, letter);
    tag += std::to_string(i);
    return tag;
}

std::multiset<std::string> tags_of(const std::vector<listed_station>& stations)
{
    std::multiset<std::string> tags;
    for (const listed_station& s : stations)
        tags.insert(s.tag);
    return tags;
}

// Stations a pixel and a half apart on a map to 3000 km, in a block of
// `rows` by ten, round 48 N 10 E: too close for most labels.
std::vector<listed_station> block(int rows)
{
    std::vector<listed_station> stations;
    for (int i = 0; i < rows * 10; ++i)
        stations.push_back({numbered('S', i), "", 48 + i / 10 * 0.1, 10 + i % 10 * 0.15});
    return stations;
}

TEST(StationMap, ListsTheStationsWithoutRoomByBearingWithTheirResultNumbers)
{
    const std::vector<listed_station> stations = block(6);
    const std::string svg = draw("JO62QM", stations, 3000);
    const chart_reading chart = testing_support::read_chart(svg);
    ASSERT_GT(chart.list.size(), 10u);
    EXPECT_EQ(testing_support::naming_faults(chart, tags_of(stations)), "");
    EXPECT_NE(svg.find('>' + std::to_string(chart.without_room) + " Kennungen ohne Platz: Liste unter der Karte<"),
              std::string::npos);
    for (std::size_t k = 0; k < chart.list.size(); ++k) {
        const auto& entry = chart.list[k];
        SCOPED_TRACE(entry.text);
        const listed_station& s = stations[std::stoul(entry.tag.substr(1))];
        const great_circle_course course = course_from("JO62QM", s.north, s.east);
        EXPECT_EQ(entry.text, s.tag + ' ' + std::to_string(course.bearing) + "\u00B0 " +
                                  std::to_string(course.distance) + " km");
        if (k == 0)
            continue;
        // By bearing, then distance; down each column, then the next.
        const auto& before = chart.list[k - 1];
        EXPECT_TRUE(before.bearing < entry.bearing ||
                    (before.bearing == entry.bearing && before.distance <= entry.distance));
        EXPECT_TRUE((entry.x == before.x && entry.y > before.y) || (entry.x > before.x && entry.y < before.y));
    }
    // Under the chart's legend, on a page grown to hold it.
    const std::size_t legend = svg.rfind("<text", svg.find(" Kennungen ohne Platz"));
    EXPECT_GT(chart.list.front().y, std::stod(testing_support::attribute(svg.substr(legend, 100), "y")) / 10 + 20);
    EXPECT_LT(chart.list.back().y, chart.height);
    EXPECT_GT(chart.height, chart::height);
    EXPECT_EQ(chart.list_end, "");
}

// Beyond 400 stations without room, the rest are counted: the nearest are
// listed, and the page holds them all.
TEST(StationMap, ListsTheNearest400AndCountsTheRest)
{
    const std::vector<listed_station> stations = block(60);
    const chart_reading chart = testing_support::read_chart(draw("JO62QM", stations, 3000));
    ASSERT_GT(chart.without_room, 400u);
    ASSERT_EQ(chart.list.size(), 400u);
    int farthest_listed = 0;
    for (const auto& entry : chart.list)
        farthest_listed = std::max(farthest_listed, entry.distance);
    const std::string count = "und " + std::to_string(chart.without_room - 400) + " weitere ab ";
    ASSERT_TRUE(chart.list_end.starts_with(count)) << chart.list_end;
    EXPECT_GE(std::stoi(chart.list_end.substr(count.size())), farthest_listed);
    int rows = 0;
    for (const auto& entry : chart.list)
        rows += entry.x == chart.list.front().x;
    EXPECT_GE(chart.height, chart::height + 14 * (rows + 1));
    EXPECT_LT(chart.height, chart::height + 14 * (rows + 4));
}

// However long the list, it stays on the page, inside the margins the
// legend keeps (80 pixels at either side): the page grows to hold its rows
// and the counted rest, and no column starts beyond the last that fits.
// N + 1 stations at one point are one dot labelled with the first, so N are
// without room; short tags make many columns, long ones few, and 500 lists
// 400 and counts the rest.
TEST(StationMap, TheListStaysInsideThePage)
{
    constexpr double margin = 80;
    for (const char* stem : {"S", "DL0/P", "AN-ENTRY-OF-24-BYTES-"})
        for (int without_room : {50, 200, 500}) {
            SCOPED_TRACE(testing::Message() << stem << ", " << without_room << " without room");
            std::vector<listed_station> stations;
            for (int i = 0; i <= without_room; ++i) {
                std::string tag = stem;
                tag += std::to_string(i);
                stations.push_back({tag, "", 48, 10});
            }
            const std::string svg = draw("JO62QM", stations, 3000);
            const chart_reading chart = testing_support::read_chart(svg);
            ASSERT_EQ(chart.without_room, static_cast<std::size_t>(without_room));
            ASSERT_EQ(chart.list.size(), std::min<std::size_t>(without_room, 400));
            EXPECT_EQ(chart.list_end.empty(), without_room <= 400);
            // Every line of the list (the heading, the entries, the count),
            // by where its text starts and ends and how far its ink reaches
            // down; the bold heading measured as plain text ends far inside.
            const std::vector<std::string> lines = testing_support::group_elements(svg, "<g class=\"list\"", "text");
            ASSERT_EQ(lines.size(), chart.list.size() + 1 + (chart.list_end.empty() ? 0 : 1));
            for (const std::string& line : lines) {
                const std::string text = testing_support::element_text(line);
                const std::vector<std::string> parts =
                    testing_support::group_elements("<g>" + line + "</g>", "<g>", "tspan");
                const double y = std::stod(testing_support::attribute(line, "y")) / chart::units;
                double left = 0, right = 0;
                if (parts.empty()) {  // text-anchor start
                    left = std::stod(testing_support::attribute(line, "x")) / chart::units;
                    right = left + label_text_width(text, 11);
                } else {  // the tag from its start, the numbers to their ends
                    left = std::stod(testing_support::attribute(parts.front(), "x")) / chart::units;
                    right = std::stod(testing_support::attribute(parts.back(), "x")) / chart::units;
                }
                EXPECT_GE(left, margin) << text;
                EXPECT_LE(right, chart::width - margin) << text;
                EXPECT_LE(y + label_ink_extent(text, 11).below, chart.height) << text;
            }
        }
}

// Stations whose dots would fall within a pixel of each other are one dot,
// labelled with the first and the count of the others; the tooltip names
// them all, the list the others. A pixel and a half apart, two dots.
// The tooltip names a station with its whole name, as the import writes
// them for an entity ("Fed. Rep. of Germany (215 Rufzeichen, 2631 QSOs)"),
// its UTF-8 characters as they are; only a name longer than any list
// holds is cut, at a character, and marked.
TEST(StationMap, TheTooltipKeepsTheWholeName)
{
    const std::string long_name = std::string(1021, 'n') + "\xC3\xA9\xC3\xA9 rest";  // 1025 bytes to the second
    const std::vector<listed_station> stations{
        {"DL", "Fed. Rep. of Germany (215 Rufzeichen, 2631 QSOs)", 51.0, 10.0},
        {"S9", "S\xC3\xA3o Tom\xC3\xA9 & Pr\xC3\xADncipe (12 Rufzeichen, 14 QSOs)", 0.2, 6.6},
        {"JA", "Japan (57 Rufzeichen, 80 QSOs) \xFF", 36.4, 138.4},
        {"XX", long_name, -40.0, -60.0}};
    const chart_reading chart = testing_support::read_chart(draw("JO62QM", stations));
    ASSERT_EQ(chart.station_dots.size(), 4u);
    auto course_text = [](const listed_station& s) {
        const great_circle_course course = course_from("JO62QM", s.north, s.east);
        return ": " + std::to_string(course.distance) + " km, " + std::to_string(course.bearing) + "\u00B0";
    };
    std::set<std::string> tooltips;
    for (const auto& dot : chart.station_dots)
        tooltips.insert(dot.tooltip);
    EXPECT_EQ(tooltips, (std::set<std::string>{
                            "DL " + stations[0].name + course_text(stations[0]),
                            "S9 " + stations[1].name + course_text(stations[1]),
                            // Not UTF-8: the byte as Windows-1252 has it.
                            "JA Japan (57 Rufzeichen, 80 QSOs) \xC3\xBF" + course_text(stations[2]),
                            "XX " + std::string(1021, 'n') + "\xC3\xA9\xE2\x80\xA6" + course_text(stations[3]),
                        }));
}

TEST(StationMap, StationsAtOnePointAreOneDot)
{
    const std::vector<listed_station> stations{
        {"W7XE", "Ann", 45.5, -122.6},    {"W7XF", "Bob", 45.5, -122.6}, {"K7ABC", "", 45.5, -122.599},
        {"N7XX", "Carl", 45.66, -122.6}, {"KL7A", "Dora & Ed", 61.2, -149.9, true}};
    const std::string svg = draw("CN85", stations, 5000);
    const chart_reading chart = testing_support::read_chart(svg);
    EXPECT_EQ(testing_support::naming_faults(chart, tags_of(stations)), "");
    ASSERT_EQ(chart.station_dots.size(), 3u);
    std::vector<std::string> labels;
    for (const auto& label : chart.labels)
        labels.push_back(label.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"W7XE +2", "N7XX", "KL7A"}));
    auto line = [](const listed_station& s) {
        const great_circle_course course = course_from("CN85", s.north, s.east);
        std::string text = s.tag;
        if (!s.name.empty())
            text += ' ' + s.name;
        text += ": " + std::to_string(course.distance) + " km, " + std::to_string(course.bearing) + "\u00B0";
        if (s.suspect)
            text += " (Lage fraglich)";
        return text;
    };
    EXPECT_EQ(chart.station_dots[0].tooltip,
              line(stations[0]) + "\r\n" + line(stations[1]) + "\r\n" + line(stations[2]));
    EXPECT_EQ(chart.station_dots[1].tooltip, line(stations[3]));
    EXPECT_EQ(chart.station_dots[2].tooltip, line(stations[4]));
    EXPECT_TRUE(chart.station_dots[2].suspect);
    EXPECT_NE(svg.find("KL7A Dora &amp; Ed: "), std::string::npos);
    std::vector<std::string> listed;
    for (const auto& entry : chart.list)
        listed.push_back(entry.tag);
    EXPECT_EQ(std::multiset<std::string>(listed.begin(), listed.end()), (std::multiset<std::string>{"W7XF", "K7ABC"}));
}

// Over generated crowds (many stations on few places, so that dots are
// shared): every station named once, on the chart or in the list, every
// shared dot's label counting its stations, and no leader near another.
TEST(StationMap, NamesEveryStationOnceInGeneratedCrowds)
{
    for (std::uint64_t seed : {1, 2, 3}) {
        SCOPED_TRACE(seed);
        testing_support::random_bits random(seed);
        std::vector<std::pair<double, double>> places;
        for (int i = 0; i < 120; ++i)
            places.emplace_back(40 + random.below(2000) / 100.0, random.below(3000) / 100.0 - 5);
        std::vector<listed_station> stations;
        for (int i = 0; i < 300; ++i) {
            const auto [north, east] = places[random.below(static_cast<unsigned>(places.size()))];
            stations.push_back({numbered('T', i), "N", north, east, random.below(8) == 0});
        }
        const chart_reading chart = testing_support::read_chart(draw("JO62QM", stations, 3000));
        ASSERT_LE(chart.without_room, 400u);
        EXPECT_GT(chart.list.size(), 0u);
        EXPECT_LT(chart.station_dots.size(), places.size() + 1);
        EXPECT_EQ(testing_support::naming_faults(chart, tags_of(stations)), "");
        for (std::size_t i = 0; i < chart.leader_lines.size(); ++i)
            for (std::size_t j = i + 1; j < chart.leader_lines.size(); ++j) {
                const auto& a = chart.leader_lines[i];
                const auto& b = chart.leader_lines[j];
                EXPECT_FALSE(testing_support::layout_rules::cross({a.left, a.top, a.right, a.bottom},
                                                                  {b.left, b.top, b.right, b.bottom}));
            }
    }
}

// The parts carry classes a style sheet can find; a map with too many
// stations to label has neither tooltips nor a list.
TEST(StationMap, ThePartsCarryClassesAndADenseMapNoTooltips)
{
    std::vector<listed_station> stations = block(6);
    stations.push_back({"VK", "Sydney", -33.9, 151.2});  // beyond the radius: on the rim
    const std::string svg = draw("JO62QM", stations, 3000);
    for (const char* part : {"<g class=\"dot\"", "<g class=\"label\"", "<path class=\"leader\"", "<path class=\"rim\"",
                             "<g class=\"list\""})
        EXPECT_NE(svg.find(part), std::string::npos) << part;
    testing_support::random_bits random(4);
    std::vector<listed_station> many;
    for (int i = 0; i < 1200; ++i)
        many.push_back({numbered('T', i), "N", random.below(17'000) / 100.0 - 85,
                        random.below(36'000) / 100.0 - 180});
    const std::string dense = draw("JO62QM", many);
    EXPECT_EQ(dense.find("<title>", dense.find("</title>")), std::string::npos);
    EXPECT_EQ(dense.find("class=\"list\""), std::string::npos);
    EXPECT_NE(dense.find("<path class=\"dot\""), std::string::npos);
}

// The placements' bytes folded (FNV-1a).
std::uint64_t digest(const std::string& bytes)
{
    std::uint64_t hash = 14695981039346656037u;
    for (unsigned char c : bytes)
        hash = (hash ^ c) * 1099511628211u;
    return hash;
}

// The same document from every compiler and platform (the unit tests run
// under wine for Windows too).
TEST(StationMap, IsTheSameOnEveryMachine)
{
    testing_support::random_bits random(6);
    std::vector<listed_station> stations;
    for (int i = 0; i < 400; ++i)
        stations.push_back({numbered('T', i), "N", random.below(17'000) / 100.0 - 85,
                            random.below(36'000) / 100.0 - 180, i % 50 == 0});
    EXPECT_EQ(digest(draw("JO62QM", stations)), 8668459334422993814u);
    EXPECT_EQ(digest(draw("QF56OD", stations, 5000)), 112965309676816810u);
}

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
