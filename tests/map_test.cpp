// SPDX-License-Identifier: MIT
// divaviv --map end to end: the run stays as it is, the chart is well
// formed, every station's dot is where its coordinates put it (within the
// rounding of its result line), a map that cannot be written whole leaves
// the old one; many stations, the radius, the title and the suspect
// stations. (map_render_test reads the pictures back.)
#include "map_chart.h"
#include "chart_reading.h"
#include "program_runner.h"
#include "station_fixtures.h"
#include "station_map.h"
#include "svg_paths.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::names_in;
using testing_support::read_file;
using testing_support::write_file;
namespace fs = std::filesystem;

constexpr double centre_x = divaviv::chart::centre.x, centre_y = divaviv::chart::centre.y;
constexpr double rim = divaviv::chart::rim;
constexpr double half_circumference = divaviv::chart::half_circumference_km;

using testing_support::world_stations;
const std::string& stations = world_stations;

// Where a result line's distance and bearing put a station.
void course_position(const std::string& result_line, double& x, double& y)
{
    std::istringstream fields(result_line);
    std::string tag;
    double distance = 0, bearing = 0;
    fields >> tag >> distance >> bearing;
    double r = distance / half_circumference * rim;
    x = centre_x + r * std::sin(bearing * std::numbers::pi / 180);
    y = centre_y - r * std::cos(bearing * std::numbers::pi / 180);
}

// How far a dot may be from where its result line puts it: half a
// kilometre and half a degree at its distance, the rounding of the line.
double result_rounding(const std::string& result_line)
{
    std::istringstream fields(result_line);
    std::string tag;
    double distance = 0;
    fields >> tag >> distance;
    return (0.5 + 0.5 * std::numbers::pi / 180 * distance) / half_circumference * rim + 0.05;
}

// The places of the sample list's stations, in its order.
std::vector<std::pair<double, double>> station_places(const std::string& list)
{
    std::vector<std::pair<double, double>> places;
    std::istringstream in(list);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string field[6];
        for (std::string& f : field)
            std::getline(fields, f, ':');
        places.emplace_back(std::stod(field[3]), std::stod(field[4]));
    }
    return places;
}

std::vector<std::string> result_lines(const fs::path& file)
{
    std::vector<std::string> lines;
    std::istringstream in(read_file(file));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(0, line.size() - 1));  // less the CR
    return lines;
}

class DivavivMap : public testing_support::program_test {
protected:
    DivavivMap() : program_test(DIVAVIV_PROGRAM) {}
};

TEST_F(DivavivMap, TheRunStaysAsItIsAndEveryStationHasItsDot)
{
    write_file(dir / "VUR.DAT", "My QTH : JO62QM\r\n" + stations);
    auto plain = run();
    const std::string plain_result = read_file(dir / "VUR.ERG");
    auto mapped = run({"--map", "Karte.svg"});
    EXPECT_EQ(mapped.exit_status, 0);
    expect_bytes(plain.output, mapped.output);
    expect_bytes(plain_result, read_file(dir / "VUR.ERG"));
    const std::string svg = read_file(dir / "Karte.svg");  // the name as typed
    EXPECT_EQ(svg.find("<script"), std::string::npos);
    EXPECT_EQ(svg.find("href"), std::string::npos);  // nothing from outside


    const testing_support::chart_reading chart = testing_support::read_chart(svg);
    // Each dot where the projection puts the station's coordinates, and so
    // within the rounding of its result line.
    divaviv::locator_position own;
    ASSERT_TRUE(divaviv::parse_locator("JO62QM", own));
    divaviv::azimuthal_projection projection(own.latitude, own.longitude, divaviv::chart::centre, rim);
    const auto places = station_places(stations);
    const auto lines = result_lines(dir / "VUR.ERG");
    ASSERT_EQ(lines.size(), places.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        SCOPED_TRACE(line);
        double x = 0, y = 0;
        course_position(line, x, y);
        divaviv::map_point at = projection.place(places[i].first, places[i].second).point;
        double nearest = 1e9, nearest_to_place = 1e9;
        for (const auto& dot : chart.station_dots) {
            const double dot_x = dot.at.x / divaviv::chart::units, dot_y = dot.at.y / divaviv::chart::units;
            nearest = std::min(nearest, std::hypot(dot_x - x, dot_y - y));
            nearest_to_place = std::min(nearest_to_place, std::hypot(dot_x - at.x, dot_y - at.y));
        }
        EXPECT_LE(nearest_to_place, 0.08);
        EXPECT_LE(nearest, result_rounding(line));
        EXPECT_NE(svg.find(">" + line.substr(0, line.find(' ')) + "</text>"), std::string::npos);  // labelled
    }
}

TEST_F(DivavivMap, IsWellFormedXml)
{
    const std::string xmllint = testing_support::find_on_path("xmllint");
    if (xmllint.empty())
        GTEST_SKIP() << "needs xmllint (libxml2-utils)";
    // Tags with markup characters, bytes outside ASCII (not UTF-8: read as
    // Windows-1252) and a control, in a list of any origin.
    write_file(dir / "VUR.DAT", "My QTH : JO62QM\r\n" + stations + "<a&b>\"\xC4\x01:Odd:1:10:10:2\r\n");
    ASSERT_EQ(run({"--map", "map.svg"}).exit_status, 0);
    auto checked = testing_support::run_program(xmllint, {"--noout", "map.svg"}, dir.path());
    EXPECT_EQ(checked.exit_status, 0) << checked.errors;
    EXPECT_NE(read_file(dir / "map.svg").find(">&lt;a&amp;b&gt;&quot;\xC3\x84?</text>"), std::string::npos);
}

// A list or a log as older Windows loggers write them, in Windows-1252
// (CR LF, a Ctrl-Z at the end): its names once showed as "M?nchen". A field
// that is UTF-8 stays UTF-8, one that is not is read as Windows-1252, and the
// labels are measured by their own letters.
TEST_F(DivavivMap, NamesInWindows1252ShowAsTheCharactersTheyAre)
{
    write_file(dir / "VUR.DAT", "My QTH : JO62QM\r\n"
                                "K\xF6ln:M\xFCnchen:14:48.1:11.6:28\r\n"
                                "PY:S\xE3o Paulo \x96 Congonhas:11:-23.6:-46.7:15\r\n"
                                "HB9:Z\xC3\xBCrich:14:47.4:8.5:28\r\n"  // UTF-8 in the same list
                                "\x1A");
    ASSERT_EQ(run({"--map", "map.svg"}).exit_status, 0);
    const std::string svg = read_file(dir / "map.svg");
    for (const char* shown : {"<title>K\xC3\xB6ln M\xC3\xBCnchen: 507 km, 195\xC2\xB0</title>",
                              ">K\xC3\xB6ln</text>", " S\xC3\xA3o Paulo \xE2\x80\x93 Congonhas: ", " Z\xC3\xBCrich: "})
        EXPECT_NE(svg.find(shown), std::string::npos) << shown;

    // The same names from a log: the import passes its bytes on to the list.
    write_file(dir / "win.adi", "Log exported\r\n<EOH>\r\n"
                                "<CALL:6>DL1ABC<GRIDSQUARE:6>JN58TD<QTH:7>M\xFCnchen<EOR>\r\n"
                                "<CALL:5>EA4XY<GRIDSQUARE:4>IM76<QTH:5>C\xE1" "diz<EOR>\r\n");
    ASSERT_EQ(run({"--import", "win.adi", "JO62QM", "--output", "LOG.DAT"}).exit_status, 0);
    ASSERT_EQ(run({"LOG.DAT", "LOG.ERG", "--map", "log.svg"}).exit_status, 0);
    const std::string log_map = read_file(dir / "log.svg");
    for (const char* shown : {"<title>DL1ABC M\xC3\xBCnchen: ", "<title>EA4XY C\xC3\xA1" "diz: "})
        EXPECT_NE(log_map.find(shown), std::string::npos) << shown;
}

TEST_F(DivavivMap, AMapThatCannotBeWrittenIsReportedAfterTheFinalMessage)
{
    const std::string list = "My QTH : JO62QM\r\n" + stations;
    write_file(dir / "VUR.DAT", list);
    auto plain = run();
    const std::string plain_result = read_file(dir / "VUR.ERG");
    fs::create_symlink(testing_support::test_device(dir, testing_support::device::full), dir / "full.svg");
    for (const char* map : {"no/such/dir/map.svg", "VUR.DAT", "VUR.ERG", "full.svg"}) {
        SCOPED_TRACE(map);
        auto result = run({"--map", map});
        EXPECT_EQ(result.exit_status, 1);
        expect_bytes(plain.output + "Error: " + map + " konnte nicht geschrieben werden\r\n", result.output);
        expect_bytes(plain_result, read_file(dir / "VUR.ERG"));  // complete either way
        expect_bytes(list, read_file(dir / "VUR.DAT"));
    }
    auto missing = run({"--map"});
    EXPECT_EQ(missing.exit_status, 2);
    EXPECT_TRUE(missing.errors.starts_with("Error: --map braucht einen Dateinamen\r\nAufruf: DIVAVIV"));
    // No header, no map.
    write_file(dir / "VUR.DAT", "no header\r\n");
    EXPECT_EQ(run({"--map", "none.svg"}).exit_status, 1);
    EXPECT_FALSE(fs::exists(dir / "none.svg"));
}

TEST_F(DivavivMap, ManyStationsGiveOneDotPerPixelAndNoLabels)
{
    // The lists are made piece by piece: GCC 12 warns of a false overlap in
    // a chain of additions that starts with a literal.
    // More stations than get labels, on fewer places than stations: one
    // dot per occupied pixel, so the file stays small for any list.
    std::string list = "My QTH : JO62QM\r\n";
    testing_support::random_bits random(3);
    std::vector<std::string> places;
    for (int i = 0; i < 600; ++i)
        places.push_back(std::to_string(random.below(17'800) / 100.0 - 89) + ':' +
                         std::to_string(random.below(36'000) / 100.0 - 180));
    const std::size_t many = divaviv::station_map::most_labels + 1000;
    for (std::size_t i = 0; i < many; ++i) {
        list += 'T';
        list += std::to_string(i);
        list += ":N:1:";
        list += places[i % places.size()];
        list += ":2\r\n";
    }
    write_file(dir / "VUR.DAT", list);
    ASSERT_EQ(run({"--map", "map.svg"}).exit_status, 0);
    const std::string svg = read_file(dir / "map.svg");
    EXPECT_EQ(svg.find(">T1</text>"), std::string::npos);
    std::vector<testing_support::path_piece> dots =
        testing_support::path_pieces(testing_support::path_data(svg, "stroke-linecap=\"round\""));
    std::size_t moves = 0;
    for (const auto& piece : dots)
        moves += piece.command == 'M';
    EXPECT_GT(moves, 500u);
    EXPECT_LE(moves, places.size());

    // Up to a thousand stations are labelled, as far as there is room: each
    // is drawn or counted as left out.
    list = "My QTH : JO62QM\r\n";
    for (int i = 0; i < 1000; ++i) {
        list += 'T';
        list += std::to_string(i);
        list += ":N:1:";
        list += std::to_string(i / 25 * 4 - 80);
        list += ':';
        list += std::to_string(i % 25 * 14 - 170);
        list += ":2\r\n";
    }
    write_file(dir / "VUR.DAT", list);
    ASSERT_EQ(run({"--map", "map.svg"}).exit_status, 0);
    const std::string labelled = read_file(dir / "map.svg");
    std::size_t drawn = 0;
    for (int i = 0; i < 1000; ++i)
        drawn += labelled.find(">T" + std::to_string(i) + "</text>") != std::string::npos;
    std::size_t at = labelled.find(" Kennungen ohne Platz");
    ASSERT_NE(at, std::string::npos);
    std::size_t left_out = std::stoul(labelled.substr(labelled.rfind('>', at) + 1));
    EXPECT_EQ(drawn + left_out, 1000u);
    EXPECT_GT(drawn, 700u);
}

// A small file system of its own (tmpfs, which needs root), unmounted again
// when the test ends.
class small_file_system {
public:
    small_file_system(const fs::path& at, const char* options) : at_(at)
    {
        fs::create_directory(at);
        mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options) == 0;
    }
    ~small_file_system()
    {
        if (mounted_)
            ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    bool make_read_only() const
    {
        return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
    }

private:
    fs::path at_;
    bool mounted_ = false;
};

// A map that cannot be written whole (the disk full, the directory not
// writable) leaves the old map as it was and no temporary beside it.
TEST_F(DivavivMap, AMapThatFailsToWriteLeavesTheOldOneAndNoTemporary)
{
    const std::string list = "My QTH : JO62QM\r\n" + stations;
    write_file(dir / "VUR.DAT", list);
    auto plain = run();
    const std::string old_map = "<svg>the old map</svg>\n";

    small_file_system full(dir / "full", "size=128k");
    if (!full.mounted())
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    write_file(dir / "full" / "map.svg", old_map);
    // All but a few kilobytes taken: the map, some 200 KB, cannot fit.
    write_file(dir / "full" / "filler", std::string(96 * 1024, 'x'));
    auto result = run({"--map", "full/map.svg"});
    EXPECT_EQ(result.exit_status, 1);
    expect_bytes(plain.output + "Error: full/map.svg konnte nicht geschrieben werden\r\n", result.output);
    expect_bytes(old_map, read_file(dir / "full" / "map.svg"));
    EXPECT_EQ(names_in(dir / "full"), (std::set<std::string>{"filler", "map.svg"}));

    small_file_system locked(dir / "locked", "size=1m");
    ASSERT_TRUE(locked.mounted());
    write_file(dir / "locked" / "map.svg", old_map);
    ASSERT_TRUE(locked.make_read_only());
    result = run({"--map", "locked/map.svg"});
    EXPECT_EQ(result.exit_status, 1);
    expect_bytes(plain.output + "Error: locked/map.svg konnte nicht geschrieben werden\r\n", result.output);
    expect_bytes(old_map, read_file(dir / "locked" / "map.svg"));
    EXPECT_EQ(names_in(dir / "locked"), std::set<std::string>{"map.svg"});

    // With room, the old map is replaced.
    ASSERT_EQ(run({"--map", "map.svg"}).exit_status, 0);
    write_file(dir / "map.svg", old_map);
    ASSERT_EQ(run({"--map", "map.svg"}).exit_status, 0);
    EXPECT_NE(read_file(dir / "map.svg"), old_map);
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"VUR.DAT", "VUR.ERG", "full", "locked", "map.svg"}));
}

// A map to a radius: rings at a round step, and the stations beyond it as
// marks on the rim at their bearings, unlabelled and counted.
TEST_F(DivavivMap, ARadiusDrawsRingsAndMarksTheStationsBeyondOnTheRim)
{
    write_file(dir / "VUR.DAT", "My QTH : JO62QM\r\n" + stations + "DL:Germany:14:51.0:10.0:28\r\n");
    ASSERT_EQ(run({"--map", "map.svg", "--radius", "3000"}).exit_status, 0);
    const std::string svg = read_file(dir / "map.svg");
    for (int km = 500; km < 3000; km += 500) {
        SCOPED_TRACE(km);
        EXPECT_NE(svg.find("r=\"" + std::to_string(std::lround(km / 3000.0 * rim * 10)) + "\"/>"), std::string::npos);
        EXPECT_NE(svg.find(">" + std::to_string(km) + " km</text>"), std::string::npos);
    }
    EXPECT_EQ(svg.find(">3000 km</text>"), std::string::npos);  // the rim itself
    EXPECT_NE(svg.find(">Ringe alle 500 km<"), std::string::npos);
    EXPECT_NE(svg.find(">Rand: 3000 km<"), std::string::npos);
    EXPECT_NE(svg.find(">8 Stationen weiter als der Rand"), std::string::npos);
    EXPECT_NE(svg.find(">1 Station: Punkt mit Kennung<"), std::string::npos);  // only those on the chart
    EXPECT_NE(svg.find(">DL</text>"), std::string::npos);

    std::vector<double> marks;  // bearings of the marks, degrees
    for (const auto& piece : testing_support::path_pieces(testing_support::path_data(svg, "stroke-width=\"12\" d=")))
        if (piece.command == 'L') {
            EXPECT_NEAR(std::hypot(piece.x - centre_x, piece.y - centre_y), rim, 0.1);
            EXPECT_NEAR(std::hypot(piece.x0 - centre_x, piece.y0 - centre_y), rim - 7, 0.1);
            double bearing = std::atan2(piece.x - centre_x, centre_y - piece.y) * 180 / std::numbers::pi;
            marks.push_back(bearing < 0 ? bearing + 360 : bearing);
        }
    EXPECT_EQ(marks.size(), 8u);
    for (const std::string& line : result_lines(dir / "VUR.ERG")) {
        std::istringstream fields(line);
        std::string tag;
        double distance = 0, bearing = 0;
        fields >> tag >> distance >> bearing;
        if (tag == "DL")
            continue;
        SCOPED_TRACE(line);
        EXPECT_EQ(svg.find(">" + tag + "</text>"), std::string::npos);
        double nearest = 360;
        for (double mark : marks)
            nearest = std::min(nearest, std::abs(std::remainder(mark - bearing, 360.0)));
        EXPECT_LE(nearest, 0.5 + 0.06);  // the result's rounding, and the mark's tenth of a degree
    }
}

TEST_F(DivavivMap, ARadiusOutsideItsRangeIsRefused)
{
    write_file(dir / "VUR.DAT", "My QTH : JO62QM\r\n" + stations);
    for (const char* radius : {"99.9", "20015.5", "20016", "0", "-3000", "3000km", "3e3x", "", "nan", "inf", "abc"}) {
        SCOPED_TRACE(radius);
        auto result = run({"--map", "map.svg", "--radius", radius});
        EXPECT_EQ(result.exit_status, 2);
        EXPECT_TRUE(result.errors.starts_with("Error: --radius braucht eine Zahl von 100 bis 20015\r\nAufruf: "))
            << result.errors;
        EXPECT_EQ(result.output, "");
    }
    auto missing = run({"--map", "map.svg", "--radius"});
    EXPECT_EQ(missing.exit_status, 2);
    EXPECT_FALSE(fs::exists(dir / "map.svg"));
    for (const char* radius : {"100", "3e3", "20015"})
        EXPECT_EQ(run({"--radius", radius, "--map", "map.svg"}).exit_status, 0) << radius;
}

// The title line keeps any UTF-8 and escapes markup; bytes that are no
// character of XML show as '?'; the own position is written with
// hemisphere letters.
TEST_F(DivavivMap, TheTitleKeepsUtf8AndTheDocumentStaysWellFormed)
{
    write_file(dir / "VUR.DAT", "My QTH : QF56OD\r\n" + stations);
    const std::string title = "DL1ABC <&> Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC\x01\xFF\xC0\xAF\xED\xA0\x80\"'";
    ASSERT_EQ(run({"--map", "map.svg", "--title", title}).exit_status, 0);
    const std::string svg = read_file(dir / "map.svg");
    EXPECT_NE(svg.find(">DL1ABC &lt;&amp;&gt; Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC???????&quot;'</text>"),
              std::string::npos);
    EXPECT_NE(svg.find(">QF56OD  33.85S 151.21O</text>"), std::string::npos);
    // A title wider than the page is drawn smaller, then cut short.
    const struct {
        std::string title;
        std::string shown;
    } long_titles[] = {
        {std::string(40, 'W'), "font-size=\"238\" text-anchor=\"middle\" fill=\"#000000\">" + std::string(40, 'W') + "<"},
        // As many as leave room for the ellipsis, measured as the one character it is.
        {std::string(300, 'W'), "font-size=\"100\" text-anchor=\"middle\" fill=\"#000000\">" + std::string(94, 'W') +
                                    "\xE2\x80\xA6<"},
    };
    for (const auto& t : long_titles) {
        ASSERT_EQ(run({"--map", "long.svg", "--title", t.title}).exit_status, 0);
        EXPECT_NE(read_file(dir / "long.svg").find(t.shown), std::string::npos) << t.title.size();
    }
    const std::string xmllint = testing_support::find_on_path("xmllint");
    if (xmllint.empty())
        GTEST_SKIP() << "needs xmllint (libxml2-utils)";
    auto checked = testing_support::run_program(xmllint, {"--noout", "map.svg"}, dir.path());
    EXPECT_EQ(checked.exit_status, 0) << checked.errors;
}

// The stations without room on the chart are listed under it, and every
// dot's tooltip names its stations, with the numbers of their result lines.
TEST_F(DivavivMap, TheListAndTheTooltipsGiveTheResultFilesNumbers)
{
    // A block of stations a pixel and a half apart: most labels find no room.
    std::string list = "My QTH : JO62QM\r\n";
    for (int i = 0; i < 60; ++i) {
        list += 'S';
        list += std::to_string(i);
        list += ":Ort " + std::to_string(i) + ":14:" + std::to_string(48 + i / 10 * 0.1) + ':' +
                std::to_string(10 + i % 10 * 0.15) + ":28\r\n";
    }
    write_file(dir / "VUR.DAT", list);
    ASSERT_EQ(run({"--map", "map.svg", "--radius", "3000"}).exit_status, 0);
    const testing_support::chart_reading chart = testing_support::read_chart(read_file(dir / "map.svg"));
    std::map<std::string, std::pair<std::string, std::string>> results;  // distance and bearing by tag
    for (const std::string& line : result_lines(dir / "VUR.ERG")) {
        std::istringstream fields(line);
        std::string tag, distance, bearing;
        fields >> tag >> distance >> bearing;
        results[tag] = {distance, bearing};
    }
    ASSERT_GT(chart.list.size(), 10u);
    for (const auto& entry : chart.list) {
        const auto& [distance, bearing] = results.at(entry.tag);
        EXPECT_EQ(entry.text, entry.tag + ' ' + bearing + "\u00B0 " + distance + " km");
    }
    std::size_t named = 0;
    for (const auto& dot : chart.station_dots) {
        std::istringstream lines(dot.tooltip);
        for (std::string line; std::getline(lines, line); ++named) {
            const std::string tag = line.substr(0, line.find(' '));
            const auto& [distance, bearing] = results.at(tag);
            EXPECT_EQ(line.substr(0, line.find_last_not_of('\r') + 1),
                      tag + " Ort " + tag.substr(1) + ": " + distance + " km, " + bearing + "\u00B0");
        }
    }
    EXPECT_EQ(named, 60u);
}

// A station whose line drew a warning is an orange ring where its numbers,
// as read, put it; the legend counts it.
TEST_F(DivavivMap, ASuspectStationStandsOut)
{
    write_file(dir / "VUR.DAT", "My QTH : JO62QM\r\n" + stations + "CO:Cuba:8:21.5:-80.0:1x\r\n");
    auto result = run({"--map", "map.svg"});
    ASSERT_EQ(result.exit_status, 0);
    EXPECT_NE(result.errors.find("Warnung"), std::string::npos);
    const std::string svg = read_file(dir / "map.svg");
    EXPECT_NE(svg.find(">1 Station aus Zeilen mit Warnung"), std::string::npos);
    divaviv::locator_position own;
    ASSERT_TRUE(divaviv::parse_locator("JO62QM", own));
    divaviv::azimuthal_projection projection(own.latitude, own.longitude, divaviv::chart::centre, rim);
    divaviv::map_point at = projection.place(21.5, -80.0).point;
    std::size_t suspect = 0;
    for (const auto& dot : testing_support::read_chart(svg).station_dots) {
        if (!dot.suspect)
            continue;
        ++suspect;
        EXPECT_EQ(dot.at.x, std::lround(at.x * 10));
        EXPECT_EQ(dot.at.y, std::lround(at.y * 10));
        EXPECT_TRUE(dot.tooltip.starts_with("CO Cuba: ")) << dot.tooltip;
        EXPECT_TRUE(dot.tooltip.ends_with("\u00B0 (Lage fraglich)")) << dot.tooltip;
    }
    EXPECT_EQ(suspect, 1u);
}

}  // namespace
