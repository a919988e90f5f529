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
#include "svg_paths.h"
#include "text_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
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
    station_mark mark{};  // a log's
};

constexpr station_mark confirmed{qso_status::confirmed, false}, worked{qso_status::worked, false};
constexpr station_mark confirmed_entity{qso_status::confirmed, true}, worked_entity{qso_status::worked, true};
constexpr station_mark needed_entity{qso_status::needed, true};

// The map of `stations` from `locator`, as the conversion hands them over:
// each with its course from the own position.
std::string draw(const char* locator, const std::vector<listed_station>& stations, double radius_km = 0,
                 bool dxcc_entities = false, map_language language = map_language::german,
                 bool with_course_terms = false)
{
    locator_position own;
    EXPECT_TRUE(parse_locator(locator, own));
    map_options options;
    options.radius_km = radius_km;
    options.dxcc_entities = dxcc_entities;
    options.language = language;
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
        const latitude_terms latitude = latitude_terms_of(s.north);
        course_terms terms;
        const great_circle_course course =
            course_to(origin, s.north, s.east, latitude, with_course_terms ? &terms : nullptr);
        chart.add({0, record, report, latitude, course, terms}, s.mark);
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
    for (std::size_t i = 0; i < station_map::most_labels + 200; ++i)
        many.push_back({numbered('T', static_cast<int>(i)), "N", random.below(17'000) / 100.0 - 85,
                        random.below(36'000) / 100.0 - 180});
    const std::string dense = draw("JO62QM", many);
    EXPECT_EQ(dense.find("<title>", dense.find("</title>")), std::string::npos);
    EXPECT_EQ(dense.find("class=\"list\""), std::string::npos);
    EXPECT_NE(dense.find("<path class=\"dot\""), std::string::npos);
}

// The text of the legend's row that ends with `end`, or nothing.
std::string legend_row(const std::string& svg, const std::string& end)
{
    const std::size_t at = svg.find(end + "</text>");
    return at == std::string::npos ? "" : testing_support::unescaped(svg.substr(svg.rfind('>', at) + 1, at + end.size() - svg.rfind('>', at) - 1));
}

// A log's stations: each in the group of its kind, which names its status
// and whether the country file placed it, its tooltip saying how it went;
// the legend counts each status of each placement. A list's two groups and
// its row of doubtful stations are left out where nothing is in them.
TEST(StationMap, MarksALogsStationsByStatusAndWhatPlacedThem)
{
    const std::vector<listed_station> stations{
        {"DL1ABC", "Berlin", 52.5, 13.4, false, confirmed}, {"EA1XYZ", "", 43.4, -3.5, false, worked},
        {"W1AW", "Newington", 41.7, -72.7, false, confirmed},
        {"JA", "Japan (2 Rufzeichen, 2 QSOs)", 36.4, 138.4, false, confirmed_entity},
        {"VK", "Australia (1 Rufzeichen, 1 QSO)", -23.7, 132.3, false, worked_entity}};
    const std::string svg = draw("JO62QM", stations);
    const chart_reading chart = testing_support::read_chart(svg);
    EXPECT_EQ(testing_support::naming_faults(chart, tags_of(stations)), "");
    const char* const classes[] = {"dot confirmed", "dot worked", "dot confirmed", "dot confirmed entity",
                                   "dot worked entity"};
    const char* const words[] = {", best\xC3\xA4tigt", ", nur gearbeitet", ", best\xC3\xA4tigt", ", best\xC3\xA4tigt",
                                 ", nur gearbeitet"};
    locator_position own;
    ASSERT_TRUE(parse_locator("JO62QM", own));
    const azimuthal_projection projection(own.latitude, own.longitude, chart::centre, chart::rim);
    ASSERT_EQ(chart.station_dots.size(), stations.size());
    for (std::size_t i = 0; i < stations.size(); ++i) {
        const listed_station& s = stations[i];
        SCOPED_TRACE(s.tag);
        const auto dot = std::find_if(chart.station_dots.begin(), chart.station_dots.end(),
                                      [&s](const auto& d) {
                                          return d.tooltip.starts_with(s.tag + ' ') || d.tooltip.starts_with(s.tag + ':');
                                      });
        ASSERT_NE(dot, chart.station_dots.end());
        EXPECT_EQ(dot->classes, classes[i]);
        EXPECT_TRUE(dot->tooltip.ends_with(words[i])) << dot->tooltip;
        const map_point at = projection.place(s.north, s.east).point;
        EXPECT_NEAR(dot->at.x / chart::units, at.x, 0.06);
        EXPECT_NEAR(dot->at.y / chart::units, at.y, 0.06);
    }
    EXPECT_EQ(legend_row(svg, "(LAT/LON, GRIDSQUARE)"),
              "2 best\xC3\xA4tigt, 1 nur gearbeitet: Stationen an ihrem Standort (LAT/LON, GRIDSQUARE)");
    EXPECT_EQ(legend_row(svg, "(Rufzeichen ohne Standort)"),
              "1 best\xC3\xA4tigt, 1 nur gearbeitet: Gebiete nach der L\xC3\xA4nderdatei (Rufzeichen ohne Standort)");
    for (const char* absent : {"<g class=\"dot\"", "<g class=\"dot suspect\"", "Lage fraglich", "noch gesucht",
                               "Punkt mit Kennung"})
        EXPECT_EQ(svg.find(absent), std::string::npos) << absent;

    // A log with positions only has no row for entities; one of only
    // entities, the three statuses of an award, none for stations.
    const std::string own_only = draw("JO62QM", {stations[0], stations[1]});
    EXPECT_EQ(legend_row(own_only, "(Rufzeichen ohne Standort)"), "");
    EXPECT_NE(legend_row(own_only, "(LAT/LON, GRIDSQUARE)"), "");
    const std::string award = draw("JO62QM", {stations[3], stations[4], {"1S", "Spratly Islands", 9.9, 114.2, false,
                                                                         needed_entity}});
    EXPECT_EQ(legend_row(award, "(LAT/LON, GRIDSQUARE)"), "");
    EXPECT_EQ(legend_row(award, "nach der L\xC3\xA4nderdatei"),
              "1 best\xC3\xA4tigt, 1 nur gearbeitet, 1 noch gesucht: Gebiete nach der L\xC3\xA4nderdatei");
    EXPECT_NE(award.find("<g class=\"dot needed entity\""), std::string::npos);
}

// The legend's rows on the left end well before the scale's rows on the
// right begin, with counts as long as a log's can be, for the stations and
// the entities of a log, an award's three statuses, and a station list.
TEST(StationMap, TheLegendsRowsStayClearOfTheScale)
{
    std::vector<listed_station> stations;
    testing_support::random_bits random(5);
    const station_mark marks[] = {confirmed, worked, confirmed_entity, worked_entity, needed_entity};
    for (int i = 0; i < 111'111; ++i)
        stations.push_back({"T", "", random.below(17'000) / 100.0 - 85, random.below(36'000) / 100.0 - 180, false,
                            marks[i % 5]});
    const std::string award = draw("JO62QM", stations, 20000, true);
    const std::string award_english = draw("JO62QM", stations, 20000, true, map_language::english);
    for (auto& s : stations)
        if (s.mark.status == qso_status::needed)
            s.mark = worked_entity;
    const std::string log = draw("JO62QM", stations, 20000);
    const std::string log_english = draw("JO62QM", stations, 20000, false, map_language::english);
    stations.resize(3000);
    for (auto& s : stations)
        s.mark = {};
    for (const std::string& svg :
         {award, award_english, log, log_english, draw("JO62QM", stations), draw("JO62QM", stations, 3000)}) {
        std::map<double, double> left_end, right_start;  // by baseline
        for (std::size_t at = 0; (at = svg.find("<text", at + 1)) != std::string::npos;) {
            const std::string element = svg.substr(at, svg.find("</text>", at) + 7 - at);
            if (testing_support::attribute(element, "font-size") != "130")
                continue;
            const double x = std::stod(testing_support::attribute(element, "x")) / chart::units;
            const double y = std::stod(testing_support::attribute(element, "y")) / chart::units;
            if (y < chart::centre.y + chart::rim)
                continue;  // the subtitle
            const double width = label_text_width(testing_support::element_text(element), 13);
            if (element.find("text-anchor=\"end\"") != std::string::npos)
                right_start[y] = x - width;
            else
                left_end[y] = x + width;
        }
        ASSERT_GE(left_end.size(), 3u);
        ASSERT_EQ(right_start.size(), 3u);
        for (const auto& [y, end] : left_end) {
            if (right_start.count(y)) {
                EXPECT_LT(end + 20, right_start[y]) << "row at " << y;
            }
        }
    }
}

// Stations a pixel apart share a dot only where their marks are alike, so
// that a confirmed station never hides one only worked, nor a worked entity
// one still needed.
TEST(StationMap, SharesADotOnlyAmongStationsMarkedAlike)
{
    const std::vector<listed_station> stations{
        {"DL1A", "", 52.5, 13.4, false, confirmed}, {"DL1B", "", 52.5, 13.4, false, confirmed},
        {"DL1C", "", 52.5, 13.4, false, worked},    {"HV", "", 41.9, 12.45, false, needed_entity},
        {"1A", "", 41.9, 12.45, false, worked_entity}};
    const chart_reading chart = testing_support::read_chart(draw("JO62QM", stations));
    EXPECT_EQ(testing_support::naming_faults(chart, tags_of(stations)), "");
    std::multiset<std::string> dots;
    for (const auto& d : chart.station_dots)
        dots.insert(d.classes + ": " + std::to_string(testing_support::first_words(d.tooltip).size()));
    EXPECT_EQ(dots, (std::multiset<std::string>{"dot confirmed: 2", "dot worked: 1", "dot needed entity: 1",
                                                "dot worked entity: 1"}));
}

// Beyond the stations that are labelled, a pixel shows the best status
// among its stations; the entities stay marks of their own, with tooltips.
TEST(StationMap, ADenseLogMapKeepsTheStatus)
{
    std::vector<listed_station> stations;
    testing_support::random_bits random(9);
    for (std::size_t i = 0; i <= station_map::most_labels; ++i)
        stations.push_back({numbered('T', static_cast<int>(i)), "", random.below(17'000) / 100.0 - 85,
                            random.below(36'000) / 100.0 - 180, false, i % 3 == 0 ? confirmed : worked});
    // One pixel with both, one with a worked station only.
    stations.push_back({"BOTH1", "", 10, 10, false, worked});
    stations.push_back({"BOTH2", "", 10, 10, false, confirmed});
    stations.push_back({"ONLY", "", -10, -10, false, worked});
    stations.push_back({"JA", "Japan", 36.4, 138.4, false, confirmed_entity});
    const std::string svg = draw("JO62QM", stations);
    auto pixels = [&svg](const char* classes) {
        std::set<std::pair<long, long>> at;
        for (const auto& piece :
             testing_support::path_pieces(testing_support::path_data(svg, std::string("<path class=\"") + classes + '"')))
            if (piece.command == 'M')
                at.insert({std::lround(piece.x * chart::units), std::lround(piece.y * chart::units)});
        return at;
    };
    const auto worked_pixels = pixels("dot worked"), confirmed_pixels = pixels("dot confirmed");
    EXPECT_GT(worked_pixels.size(), station_map::most_labels / 2);
    EXPECT_GT(confirmed_pixels.size(), station_map::most_labels / 4);
    for (const auto& p : confirmed_pixels)
        EXPECT_EQ(worked_pixels.count(p), 0u);
    locator_position own;
    ASSERT_TRUE(parse_locator("JO62QM", own));
    const azimuthal_projection projection(own.latitude, own.longitude, chart::centre, chart::rim);
    auto pixel_of = [&projection](double north, double east) {
        const map_point at = projection.place(north, east).point;
        // The middle of the pixel, as the density drawing puts it.
        const double left = chart::centre.x - chart::rim - 1, top = chart::centre.y - chart::rim - 1;
        return std::pair{std::lround((std::floor(at.x - left) + left + 0.5) * chart::units),
                         std::lround((std::floor(at.y - top) + top + 0.5) * chart::units)};
    };
    EXPECT_EQ(confirmed_pixels.count(pixel_of(10, 10)), 1u);
    EXPECT_EQ(worked_pixels.count(pixel_of(10, 10)), 0u);
    EXPECT_EQ(worked_pixels.count(pixel_of(-10, -10)), 1u);
    const chart_reading chart = testing_support::read_chart(svg);
    ASSERT_EQ(chart.station_dots.size(), 1u);
    EXPECT_EQ(chart.station_dots[0].classes, "dot confirmed entity");
    EXPECT_TRUE(chart.station_dots[0].tooltip.starts_with("JA Japan: ")) << chart.station_dots[0].tooltip;
    EXPECT_EQ(chart.labels.size(), 0u);
    const std::uint64_t confirmed_count = (station_map::most_labels / 3 + 1) + 1;
    EXPECT_EQ(legend_row(svg, "(LAT/LON, GRIDSQUARE)"),
              std::to_string(confirmed_count) + " best\xC3\xA4tigt, " +
                  std::to_string(station_map::most_labels + 1 + 3 - confirmed_count) +
                  " nur gearbeitet: Stationen an ihrem Standort (LAT/LON, GRIDSQUARE)");
}

// Past the labelled stations a map places each station's pixel from the
// terms its course worked out: every pixel is the one the projection gives,
// also where a station lies on a pixel's edge (due north and south of the
// own station, on the meridian that runs through the middle of the disc),
// at the own position and the antipode, and from near a pole.
TEST(StationMap, ADenseMapIsTheSameWhetherItTakesTheCoursesTermsOrNot)
{
    for (const char* locator : {"JO62QM", "AA00AA", "RR99XX", "JJ00AA", "FN31PR"}) {
        SCOPED_TRACE(locator);
        locator_position own;
        ASSERT_TRUE(parse_locator(locator, own));
        std::vector<listed_station> stations;
        testing_support::random_bits random(11);
        for (std::size_t i = 0; i <= station_map::most_labels + 5000; ++i)
            stations.push_back({numbered('T', static_cast<int>(i)), "", random.below(18'000'001) / 100'000.0 - 90,
                                random.below(36'000'000) / 100'000.0 - 180, i % 7 == 0});
        for (int step = -90; step <= 90; ++step) {
            stations.push_back({"N", "", step * 1.0, own.longitude});
            stations.push_back({"S", "", step * 1.0, own.longitude + 180});
            stations.push_back({"E", "", own.latitude, own.longitude + step});
        }
        stations.push_back({"OWN", "", own.latitude, own.longitude});
        stations.push_back({"ANTIPODE", "", -own.latitude, own.longitude + 180});
        const std::string exact = draw(locator, stations);
        ASSERT_NE(exact.find("<path class=\"dot\""), std::string::npos) << "no dense map";
        const std::string from_terms = draw(locator, stations, 0, false, map_language::german, true);
        ASSERT_EQ(exact.size(), from_terms.size());
        const auto differs = std::mismatch(exact.begin(), exact.end(), from_terms.begin());
        EXPECT_TRUE(differs.first == exact.end())
            << "at byte " << differs.first - exact.begin() << ": "
            << exact.substr(static_cast<std::size_t>(differs.first - exact.begin()), 40);
    }
}

// A log of more than a thousand stations (a year of FT8 from one station
// has about 1,300) is labelled where there is room: up to 20,000, every
// station has its tooltip and is labelled or counted without room, and the
// list names the nearest 400; one more, and the map is the density drawing.
TEST(StationMap, LabelsUpToTheMostStationsEachWithItsTooltip)
{
    std::vector<listed_station> stations;
    testing_support::random_bits random(11);
    for (std::size_t i = 0; i < 20'000; ++i)
        stations.push_back({numbered('T', static_cast<int>(i)), "", random.below(17'000) / 100.0 - 85,
                            random.below(36'000) / 100.0 - 180, false, i % 2 ? confirmed : worked});
    const chart_reading chart = testing_support::read_chart(draw("JO62QM", stations));
    std::multiset<std::string> in_tooltips;
    for (const auto& dot : chart.station_dots)
        for (const std::string& tag : testing_support::first_words(dot.tooltip))
            in_tooltips.insert(tag.back() == ':' ? tag.substr(0, tag.size() - 1) : tag);
    EXPECT_EQ(in_tooltips, tags_of(stations));
    EXPECT_GT(chart.labels.size(), 100u);
    // A shared dot's label names its first station; the others count as without room.
    EXPECT_EQ(chart.labels.size() + chart.without_room, stations.size());
    EXPECT_EQ(chart.list.size(), station_map::most_listed);
    EXPECT_TRUE(chart.list_end.starts_with("und " + std::to_string(chart.without_room - station_map::most_listed)))
        << chart.list_end;

    stations.push_back({"ONE_MORE", "", 10, 10, false, worked});
    const std::string dense = draw("JO62QM", stations);
    EXPECT_EQ(testing_support::read_chart(dense).station_dots.size(), 0u);
    EXPECT_NE(dense.find("<path class=\"dot worked\""), std::string::npos);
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
