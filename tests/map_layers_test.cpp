// SPDX-License-Identifier: MIT
// divaviv --map with the layers a DXer plans with, end to end: the night
// side of the moment asked for, the locator grid, the page as a PDF reader
// and a ruler see it, the map's words in English under an English locale
// with the console as ever, and miles on the map only.
#include "azimuthal_projection.h"
#include "chart_reading.h"
#include "map_chart.h"
#include "program_runner.h"
#include "station_fixtures.h"
#include "sun_position.h"
#include "svg_paths.h"
#include "utc_time.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::read_file;
using testing_support::write_file;
namespace fs = std::filesystem;

// JO62QM and the stations round the world, one of them on a line that
// draws a warning, enough in Europe that some go to the list.
std::string layered_list()
{
    std::string list = testing_support::dense_list(60, 33);
    list += testing_support::world_stations;
    list += "W1AW:Newington:5:41.7N:-72.7:8\r\n";
    return list;
}

struct map_run {
    testing_support::program_result result;
    std::string map, results;
};

map_run draw(const std::vector<std::string>& options, const std::vector<std::string>& environment = {},
             const std::string& list = layered_list())
{
    testing_support::scratch_directory dir;
    write_file(dir / "VUR.DAT", list);
    std::vector<std::string> arguments{"--map", "map.svg"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    map_run run;
    run.result = testing_support::run_program(DIVAVIV_PROGRAM, arguments, dir.path(), {.environment = environment});
    EXPECT_EQ(run.result.exit_status, 0) << run.result.output << run.result.errors;
    run.map = read_file(dir / "map.svg");
    run.results = read_file(dir / "VUR.ERG");
    return run;
}

// Everything the map says in words: its texts and tooltips.
std::string words_of(const std::string& svg)
{
    std::string words;
    const std::regex text("<(text|title)[^>]*>([^<]*)");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it)
        words += (*it)[2].str() + '\n';
    return words;
}

// German words the map would say, written out here rather than taken from
// its table, so that a German row left in the English table is caught.
const char* const german_words[] = {
    "Station", "Stationen", "Kennung", "Kennungen", "Punkt", "Punkte", "Zeilen", "Warnung", "Lage", "fraglich",
    "weiter", "Rand", "Strich", "ihrer", "Richtung", "Platz", "Liste", "unter", "Karte", "mehr", "als", "Ringe",
    "alle", "Gegenpunkt", "Ohne", "Entfernung", "und", "weitere", "ab", "Mittabstandstreue", "Azimutalkarte",
    "Grad", "von", "Nord", "Meilen", "Nacht", "Sonne", "Horizont", "dem", "bis", "D\xC3\xA4mmerung", "Tag", "am",
    "im", "Zenit", "Locator-Gro\xC3\x9F" "felder", "Mittelfelder", "Ma\xC3\x9F" "stab", "entlang", "der", "Radien", "mit",
    "aus", "ohne",
};

std::set<std::string> german_words_in(const std::string& words)
{
    std::set<std::string> found;
    for (const char* word : german_words) {
        const std::regex whole("(^|[^A-Za-z\\x80-\\xff-])" + std::string(word) + "($|[^A-Za-z\\x80-\\xff-])");
        if (std::regex_search(words, whole))
            found.insert(word);
    }
    // A longitude east of Greenwich in German: "13.38O".
    if (std::regex_search(words, std::regex("[0-9]\\.[0-9][0-9]O\\b")))
        found.insert("...O");
    return found;
}

const std::vector<std::string> every_layer = {"--radius", "3000", "--time", "2027-01-03T15:30Z", "--grid",
                                              "--paper", "a4"};

// Every row the legend and the list may have, in English: a long list cut
// short on paper, a map with too many stations to label.
TEST(MapLayers, HasNoGermanWordOnAnEnglishMap)
{
    const struct {
        std::vector<std::string> options;
        std::string list;
    } maps[] = {
        {{"--paper", "a4", "--time", "2027-06-21T18:00Z", "--grid", "--miles"}, testing_support::dense_list(400, 5)},
        {{"--grid"}, testing_support::dense_list(20'100, 6) + "X:bad:1:41,7:10:2\r\n"},
    };
    std::set<std::string> seen;
    for (const auto& m : maps) {
        const map_run german = draw(m.options, {}, m.list);
        const map_run english = draw(m.options, {"LANG=en_US.UTF-8"}, m.list);
        EXPECT_EQ(english.result.output, german.result.output);
        EXPECT_EQ(english.result.errors, german.result.errors);
        EXPECT_EQ(english.results, german.results);
        EXPECT_EQ(german_words_in(words_of(english.map)), std::set<std::string>{}) << words_of(english.map);
        for (const std::string& word : german_words_in(words_of(german.map)))
            seen.insert(word);
    }
    EXPECT_NE(seen.count("weitere"), 0u);  // the list's last line was there to be read
    EXPECT_NE(seen.count("Punkte"), 0u);
}

TEST(MapLayers, SpeaksEnglishUnderAnEnglishLocaleAndTheConsoleStaysGerman)
{
    const map_run german = draw(every_layer);
    // The list names the words a German map has.
    EXPECT_GE(german_words_in(words_of(german.map)).size(), 30u);
    // Locales as people set them; the names need not be installed.
    const struct {
        std::vector<std::string> environment;
        bool english;
    } cases[] = {
        {{"LANG=en_US.UTF-8"}, true},
        {{"LANG=en_NZ.UTF-8"}, true},
        {{"LC_ALL=", "LC_MESSAGES=en_GB.UTF-8", "LANG=de_DE.UTF-8"}, true},
        {{"LC_ALL=en_IE.UTF-8", "LANG=de_AT.UTF-8"}, true},
        {{"LC_ALL=C", "LANG=en_US.UTF-8"}, false},
        {{"LANG=de_DE.UTF-8"}, false},
        {{"LANG=C.UTF-8"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment.back());
        const map_run run = draw(every_layer, c.environment);
        EXPECT_EQ(run.result.output, german.result.output);
        EXPECT_EQ(run.result.errors, german.result.errors);
        EXPECT_EQ(run.results, german.results);
        if (c.english) {
            EXPECT_EQ(german_words_in(words_of(run.map)), std::set<std::string>{}) << words_of(run.map);
            EXPECT_NE(run.map.find("Day and night at 2027-01-03 15:30 UTC"), std::string::npos);
            EXPECT_NE(run.map.find("tags without room"), std::string::npos);
        } else {
            EXPECT_EQ(run.map, german.map);
        }
    }
}

// The places the night side's edge runs through, read back from the map,
// have the sun at sunset's height at the moment asked for; the sun's mark
// stands where it is overhead then.
TEST(MapLayers, DrawsTheNightSideOfTheMomentAskedFor)
{
    for (const char* when : {"2027-06-21T18:00Z", "2027-01-03T06:45:30Z", "1950-03-21T00:00Z"}) {
        SCOPED_TRACE(when);
        const map_run run = draw({"--time", when});
        for (const char* layer : {"<path class=\"twilight\"", "<path class=\"night\"", "<path class=\"terminator\"",
                                  "<g class=\"subsolar\"", "<rect class=\"night\"", "<rect class=\"twilight\""})
            EXPECT_NE(run.map.find(layer), std::string::npos) << layer;
        const divaviv::sun_position sun = divaviv::sun_at(*divaviv::parse_utc_time(when, 0));
        const divaviv::azimuthal_projection projection(52.5208333, 13.375, divaviv::chart::centre, divaviv::chart::rim);
        std::size_t points = 0;
        for (const auto& piece :
             testing_support::path_pieces(testing_support::path_data(run.map, "<path class=\"terminator\""))) {
            double north = 0, east = 0;
            projection.locate({piece.x, piece.y}, north, east);
            ASSERT_NEAR(divaviv::sun_altitude(sun, north, east), -0.833, 0.05) << piece.x << " " << piece.y;
            ++points;
        }
        EXPECT_GT(points, 100u);
        const std::string mark = run.map.substr(run.map.find("<g class=\"subsolar\""), 200);
        const divaviv::map_point overhead = projection.place(sun.subsolar_north, sun.subsolar_east).point;
        EXPECT_NEAR(std::stod(testing_support::attribute(mark, "cx")) / 10, overhead.x, 0.06);
        EXPECT_NEAR(std::stod(testing_support::attribute(mark, "cy")) / 10, overhead.y, 0.06);
        EXPECT_NE(run.map.find(std::string("UTC")), std::string::npos);
    }
}

TEST(MapLayers, DrawsTheGridsSquaresOnChartsTo3000KmOnly)
{
    const auto grid_paths = [](const std::string& svg) {
        std::size_t count = 0;
        for (std::size_t at = svg.find("<path class=\"grid\""); at != std::string::npos;
             at = svg.find("<path class=\"grid\"", at + 1))
            ++count;
        return count;
    };
    // Fields, then squares as well: two paths on the chart, one in the legend.
    EXPECT_EQ(grid_paths(draw({"--grid"}).map), 2u);
    EXPECT_EQ(grid_paths(draw({"--grid", "--radius", "3001"}).map), 2u);
    const map_run squares = draw({"--grid", "--radius", "3000"});
    EXPECT_EQ(grid_paths(squares.map), 3u);
    // Labels: JO for the own field, 62 for the own square, each once.
    const std::vector<std::string> labels = testing_support::group_elements(squares.map, "<g class=\"grid\"", "text");
    std::size_t own_field = 0;
    for (const std::string& label : labels)
        own_field += testing_support::element_text(label) == "JO";
    EXPECT_EQ(own_field, 1u);
    EXPECT_GE(labels.size(), 10u);
    EXPECT_EQ(draw({}).map.find("class=\"grid\""), std::string::npos);
}

// Every line of the legend and the list stands on the page, however many
// rows the layers add, with a list under the chart or without.
TEST(MapLayers, KeepsEveryRowOfTheLegendOnThePage)
{
    const std::string few = "My QTH : JO62QM\r\nDL:Germany:14:51.0:10.0:28\r\n";
    for (const std::string& list : {few, layered_list(), testing_support::dense_list(1100, 3)})
        for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
                 {}, {"--grid"}, {"--time", "now"}, {"--time", "now", "--grid", "--radius", "3000"}}) {
            const std::string svg = draw(options, {}, list).map;
            const std::string root = svg.substr(svg.find("<svg"), 300);
            const double height = std::stod(testing_support::attribute(root, "height"));
            double lowest = 0;
            const std::regex text("<text[^>]* y=\"([0-9]+)\"");
            for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it)
                lowest = std::max(lowest, std::stod((*it)[1].str()) / 10);
            EXPECT_LE(lowest + 12, height) << options.size() << " options, " << list.size() << " bytes of list";
        }
}

// A number of a PDF's first "Page size:" line from pdfinfo.
std::vector<double> pdf_page_size(const std::string& pdfinfo_output)
{
    std::smatch match;
    std::regex_search(pdfinfo_output, match, std::regex("Page size: +([0-9.]+) x ([0-9.]+) pts"));
    return match.empty() ? std::vector<double>{} : std::vector<double>{std::stod(match[1]), std::stod(match[2])};
}

// Turned into PDF by rsvg-convert, the page is the paper's size, and the
// disc drawn on it, measured in a picture of the page at 100 pixels a
// centimetre, is as wide as the legend's scale says.
TEST(MapLayers, PrintsOnThePaperAtTheScaleItStates)
{
    const std::string rsvg = testing_support::find_on_path("rsvg-convert");
    const std::string pdfinfo = testing_support::find_on_path("pdfinfo");
    const std::string pdftoppm = testing_support::find_on_path("pdftoppm");
    if (rsvg.empty() || pdfinfo.empty() || pdftoppm.empty())
        GTEST_SKIP() << "rsvg-convert, pdfinfo or pdftoppm is missing";
    // From JO62QM the sea is at the rim to the east and west; on the
    // charts to a radius, drawn round a place in the Pacific, too.
    const std::string pacific = "My QTH : BK29\r\n" + testing_support::world_stations;
    const struct {
        std::vector<std::string> options;
        double width_pt, height_pt;
        double rim_km;
        bool miles;
        std::string list;
    } cases[] = {
        {{"--paper", "a4"}, 595.276, 841.89, divaviv::chart::half_circumference_km, false, layered_list()},
        {{"--paper", "a4", "--radius", "3000"}, 595.276, 841.89, 3000, false, pacific},
        {{"--paper", "a3-landscape", "--radius", "1234"}, 1190.55, 841.89, 1234, false, pacific},
        {{"--paper", "letter", "--miles"}, 612, 792, divaviv::chart::half_circumference_km, true, layered_list()},
        {{"--paper", "tabloid-landscape", "--radius", "5000", "--miles"}, 1224, 792, 5000, true, pacific},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options[1]);
        testing_support::scratch_directory dir;
        write_file(dir / "map.svg", draw(c.options, {}, c.list).map);
        ASSERT_EQ(testing_support::run_program(rsvg, {"-f", "pdf", "map.svg", "-o", "map.pdf"}, dir.path()).exit_status, 0);
        const std::vector<double> size = pdf_page_size(testing_support::run_program(pdfinfo, {"map.pdf"}, dir.path()).output);
        ASSERT_EQ(size.size(), 2u);
        EXPECT_NEAR(size[0], c.width_pt, 0.01);
        EXPECT_NEAR(size[1], c.height_pt, 0.01);
        // 254 dots an inch: 100 pixels a centimetre.
        ASSERT_EQ(testing_support::run_program(pdftoppm, {"-r", "254", "map.pdf", "page"}, dir.path()).exit_status, 0);
        const std::string ppm = read_file(dir / "page-1.ppm");
        std::istringstream in(ppm);
        std::string magic;
        int width = 0, height = 0, max = 0;
        in >> magic >> width >> height >> max;
        in.get();
        const std::string rgb = ppm.substr(static_cast<std::size_t>(in.tellg()));
        ASSERT_EQ(magic, "P6");
        EXPECT_NEAR(width, c.width_pt / 72 * 254, 1.5);
        // The sea's own colour (#d6e8f5) is on the disc only, and at its
        // sides at bearings 90 and 270 on these maps: the widest row of it
        // is the disc's diameter.
        int left = width, right = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::size_t i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                           static_cast<std::size_t>(x));
                auto near = [&](std::size_t k, int value) {
                    return std::abs(static_cast<unsigned char>(rgb[i + k]) - value) <= 3;
                };
                if (near(0, 0xd6) && near(1, 0xe8) && near(2, 0xf5)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        ASSERT_LT(left, right);
        const double diameter_cm = (right - left + 1) / 100.0;
        const std::string legend = c.miles ? "1 in = " : "1 cm = ";
        const std::size_t at = read_file(dir / "map.svg").find(legend);
        ASSERT_NE(at, std::string::npos);
        const double figure = std::stod(read_file(dir / "map.svg").substr(at + legend.size()));
        const double diameter = c.miles ? 2 * c.rim_km / 1.609344 : 2 * c.rim_km;
        const double measured = c.miles ? diameter_cm / 2.54 * figure : diameter_cm * figure;
        // Within the rim's stroke and a pixel either side.
        EXPECT_NEAR(measured / diameter, 1, 0.006) << diameter_cm << " cm at " << legend << figure;
    }
}

// Printed from a browser, the map fills one page of the paper's size.
TEST(MapLayers, PrintsFromABrowserOnOnePageOfThePapersSize)
{
    const std::string chromium = testing_support::find_on_path("chromium");
    const std::string pdfinfo = testing_support::find_on_path("pdfinfo");
    if (chromium.empty() || pdfinfo.empty())
        GTEST_SKIP() << "chromium or pdfinfo is missing";
    const struct {
        const char* paper;
        double width_pt, height_pt;
    } cases[] = {{"a4", 595.276, 841.89}, {"letter-landscape", 792, 612}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paper);
        testing_support::scratch_directory dir;
        write_file(dir / "map.svg", draw({"--paper", c.paper, "--grid"}).map);
        // No network to reach, nothing to update; its sandbox refuses to start as root only.
        std::vector<std::string> arguments = {"--headless", "--disable-gpu", "--no-first-run",
                                              "--disable-background-networking", "--disable-component-update",
                                              "--disable-sync", "--no-pdf-header-footer",
                                              "--user-data-dir=" + (dir / "profile").string(),
                                              "--print-to-pdf=" + (dir / "map.pdf").string(),
                                              "file://" + (dir / "map.svg").string()};
        if (::geteuid() == 0)
            arguments.insert(arguments.begin() + 1, "--no-sandbox");
        ASSERT_EQ(testing_support::run_program(chromium, arguments, dir.path()).exit_status, 0);
        const std::string info = testing_support::run_program(pdfinfo, {"map.pdf"}, dir.path()).output;
        EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
        const std::vector<double> size = pdf_page_size(info);
        ASSERT_EQ(size.size(), 2u) << info;
        // Chromium keeps page sizes in whole hundredths of a millimetre or so.
        EXPECT_NEAR(size[0], c.width_pt, 0.5);
        EXPECT_NEAR(size[1], c.height_pt, 0.5);
    }
}

// --miles: the rings, the list and the tooltips in miles; the result file as
// ever, in kilometres.
TEST(MapLayers, GivesTheMapsDistancesInMilesAndTheResultFileInKilometres)
{
    const map_run km = draw({});
    const map_run miles = draw({"--miles"});
    EXPECT_EQ(miles.results, km.results);
    EXPECT_EQ(miles.result.output, km.result.output);
    EXPECT_EQ(miles.map.find(" km<"), std::string::npos);
    EXPECT_EQ(miles.map.find(" km,"), std::string::npos);
    EXPECT_NE(miles.map.find("distance in miles"), std::string::npos == miles.map.find("Entfernung in Meilen"));
    // Each tooltip's miles against the result line's kilometres.
    std::istringstream lines(km.results);
    std::size_t checked = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string tag;
        double distance_km = 0;
        fields >> tag >> distance_km;
        const std::regex tooltip("<title>" + std::regex_replace(tag, std::regex("[/+*]"), "\\$&") + " [^:]*: ([0-9]+) mi, ");
        std::smatch match;
        if (!std::regex_search(miles.map, match, tooltip))
            continue;
        EXPECT_NEAR(std::stod(match[1]), distance_km / 1.609344, 1.0) << line;
        ++checked;
    }
    EXPECT_GE(checked, 20u);
    // The rings in round miles: every 2000 mi on a map to the antipode.
    EXPECT_NE(miles.map.find(">2000 mi</text>"), std::string::npos);
    EXPECT_NE(miles.map.find(">10000 mi</text>"), std::string::npos);
}

}  // namespace
