// SPDX-License-Identifier: MIT
// The map of a log in one command, end to end: the same stations with the
// same numbers as the map of the list it imports, drawn after converting
// that list; each station marked confirmed or worked and by what placed
// it, the selection changing both; the award map, every entity confirmed,
// worked or needed, one per DXCC number; nothing written but the map and
// the list asked for; the files it must not overwrite.
#include "chart_reading.h"
#include "program_runner.h"
#include "svg_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::chart_reading;
using testing_support::read_chart;
using testing_support::read_file;
using testing_support::write_file;

const fs::path fixtures = fs::path(SOURCE_DIR) / "tests" / "data";

class LogMap : public testing_support::program_test {
protected:
    LogMap() : program_test(DIVAVIV_PROGRAM)
    {
        write_file(dir / "cty.dat", read_file(fixtures / "country" / "cty.dat"));
        write_file(dir / "cty.csv", read_file(fixtures / "country" / "cty.csv"));
        for (const char* log : {"worked_and_confirmed", "worked", "lotw_report", "mixed_grids"})
            write_file(dir / (std::string(log) + ".adi"), read_file(fixtures / "adif" / (std::string(log) + ".adi")));
    }
};

// The lines of every tooltip, each station's, without what the log tells
// of it: "DL1ABC Name: 612 km, 238°".
std::multiset<std::string> tooltip_lines(const chart_reading& chart)
{
    std::multiset<std::string> lines;
    for (const auto& dot : chart.station_dots) {
        std::istringstream in(dot.tooltip);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            for (const char* said : {", best\xC3\xA4tigt", ", nur gearbeitet", ", noch gesucht"})
                if (line.ends_with(said))
                    line.resize(line.size() - std::string(said).size());
            lines.insert(line);
        }
    }
    return lines;
}

// Distance and bearing of each tag as the result file holds them (a call
// at two places has two lines).
std::multimap<std::string, std::pair<int, int>> result_numbers(const std::string& result)
{
    std::multimap<std::string, std::pair<int, int>> numbers;
    std::istringstream in(result);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string tag;
        int distance = 0, bearing = 0;
        fields >> tag >> distance >> bearing;
        numbers.insert({tag, {distance, bearing}});
    }
    return numbers;
}

// Each station the map names, in its tooltip and in the list under it,
// with the numbers of the result file.
std::string numbers_differing(const chart_reading& chart, const std::string& result)
{
    const auto numbers = result_numbers(result);
    auto in_result = [&numbers](const std::string& tag, std::pair<int, int> course) {
        const auto [first, last] = numbers.equal_range(tag);
        for (auto n = first; n != last; ++n)
            if (n->second == course)
                return true;
        return false;
    };
    std::string faults;
    for (const std::string& line : tooltip_lines(chart)) {
        const std::string tag = line.substr(0, line.find_first_of(" :"));
        std::istringstream course(line.substr(line.rfind(": ") + 2));
        std::pair<int, int> numbers_shown;
        std::string km;
        course >> numbers_shown.first >> km >> numbers_shown.second;
        if (!in_result(tag, numbers_shown))
            faults += line + "; ";
    }
    for (const auto& entry : chart.list)
        if (!in_result(entry.tag, {entry.distance, entry.bearing}))
            faults += entry.text + "; ";
    return faults;
}

// Where each station's dot is, by its tooltip's line; stations a pixel
// apart share a dot at the first one's place.
std::multimap<std::string, testing_support::chart_circle> station_places(const chart_reading& chart)
{
    std::multimap<std::string, testing_support::chart_circle> places;
    for (const auto& dot : chart.station_dots) {
        chart_reading one;
        one.station_dots = {dot};
        for (const std::string& line : tooltip_lines(one))
            places.insert({line, dot.at});
    }
    return places;
}

// Each station of one map within a pixel of where the other has it.
std::string places_differing(const chart_reading& a, const chart_reading& b)
{
    const auto in_a = station_places(a), in_b = station_places(b);
    std::string faults;
    for (const auto& [line, at] : in_a) {
        bool found = false;
        const auto [first, last] = in_b.equal_range(line);
        for (auto p = first; p != last; ++p)
            found = found || std::hypot(p->second.x - at.x, p->second.y - at.y) <= divaviv::chart::units;
        if (!found)
            faults += line + "; ";
    }
    return faults;
}

// The map from the log in one command holds the stations the two steps
// give (the list imported, then converted with --map), at the same places,
// with the numbers of the result file; nothing else is written, and the
// console says what the import says.
TEST_F(LogMap, HoldsTheStationsAndNumbersOfTheTwoStepMap)
{
    for (const char* log : {"worked_and_confirmed.adi", "worked.adi", "lotw_report.adi", "mixed_grids.adi"})
        for (const char* radius : {"", "3000"}) {
            SCOPED_TRACE(std::string(log) + ' ' + radius);
            for (const char* made : {"one.svg", "two.svg", "L.DAT", "L.ERG"})
                fs::remove(dir / made);
            std::vector<std::string> map_options;
            if (*radius)
                map_options = {"--radius", radius};
            const std::vector<std::string> import{"--import", log, "JO62QM", "--country", "cty.dat"};
            std::vector<std::string> one_step = import;
            one_step.insert(one_step.end(), {"--map", "one.svg"});
            one_step.insert(one_step.end(), map_options.begin(), map_options.end());
            const std::set<std::string> before = testing_support::names_in(dir.path());
            auto one = run(one_step);
            ASSERT_EQ(one.exit_status, 0) << one.errors;
            EXPECT_EQ(one.output, "");
            std::set<std::string> after = testing_support::names_in(dir.path());
            after.erase("one.svg");
            EXPECT_EQ(after, before);

            std::vector<std::string> list_step = import;
            list_step.insert(list_step.end(), {"--output", "L.DAT"});
            auto listed = run(list_step);
            ASSERT_EQ(listed.exit_status, 0);
            expect_bytes(listed.errors, one.errors);
            std::vector<std::string> map_step{"L.DAT", "L.ERG", "--map", "two.svg"};
            map_step.insert(map_step.end(), map_options.begin(), map_options.end());
            ASSERT_EQ(run(map_step).exit_status, 0);

            const std::string one_svg = read_file(dir / "one.svg"), two_svg = read_file(dir / "two.svg");
            const chart_reading one_chart = read_chart(one_svg), two_chart = read_chart(two_svg);
            EXPECT_EQ(tooltip_lines(one_chart), tooltip_lines(two_chart));
            EXPECT_EQ(places_differing(one_chart, two_chart), "");
            EXPECT_EQ(testing_support::path_data(one_svg, "class=\"rim\""),
                      testing_support::path_data(two_svg, "class=\"rim\""));
            EXPECT_EQ(numbers_differing(one_chart, read_file(dir / "L.ERG")), "");
            if (!*radius) {
                EXPECT_EQ(
                    testing_support::naming_faults(one_chart, testing_support::first_words(read_file(dir / "L.ERG"))),
                    "");
            }
            EXPECT_GE(one_chart.station_dots.size(), 3u);
        }
}

// The country file's map in one command is the two steps' map, byte for
// byte: its entities are a list's, with nothing known of QSOs.
TEST_F(LogMap, TheCountryFilesMapIsTheTwoStepMap)
{
    ASSERT_EQ(run({"--import", "cty.dat", "JO62QM", "--map", "one.svg", "--title", "DL0XYZ"}).exit_status, 0);
    ASSERT_EQ(run({"--import", "cty.dat", "JO62QM", "--output", "C.DAT"}).exit_status, 0);
    ASSERT_EQ(run({"C.DAT", "C.ERG", "--map", "two.svg", "--title", "DL0XYZ"}).exit_status, 0);
    expect_bytes(read_file(dir / "two.svg"), read_file(dir / "one.svg"));
}

// Every station in the group of its status and placement, as its selected
// QSOs have it: --band changes what is worked, confirmed and where a call
// stands.
TEST_F(LogMap, MarksEachStationByItsSelectedQsos)
{
    const struct {
        std::vector<std::string> selection;
        std::map<std::string, std::string> classes;  // by tag
        std::vector<std::string> legend;
    } cases[] = {
        {{},
         {{"DL1ABC", "dot confirmed"}, {"EA1XYZ", "dot confirmed"}, {"W1AW", "dot confirmed"},
          {"GM3ABC", "dot confirmed"}, {"4X1AB", "dot worked"}, {"VK", "dot worked entity"},
          {"9A", "dot worked entity"}, {"*IT9", "dot worked entity"}, {"JA", "dot confirmed entity"},
          {"K", "dot confirmed entity"}},
         {"4 best\xC3\xA4tigt, 1 nur gearbeitet: Stationen an ihrem Standort (LAT/LON, GRIDSQUARE)",
          "2 best\xC3\xA4tigt, 3 nur gearbeitet: Gebiete nach der L\xC3\xA4nderdatei (Rufzeichen ohne Standort)"}},
        {{"--band", "20m"},
         {{"DL1ABC", "dot confirmed"}, {"EA1XYZ", "dot worked"}, {"4X1AB", "dot worked"}, {"9A", "dot worked entity"},
          {"JA", "dot confirmed entity"}, {"K", "dot confirmed entity"}},
         {"1 best\xC3\xA4tigt, 2 nur gearbeitet: Stationen an ihrem Standort (LAT/LON, GRIDSQUARE)",
          "2 best\xC3\xA4tigt, 1 nur gearbeitet: Gebiete nach der L\xC3\xA4nderdatei (Rufzeichen ohne Standort)"}},
        {{"--band", "40M", "--mode", "CW"},
         {{"DL1ABC", "dot worked"}, {"W1AW", "dot confirmed"}, {"VK", "dot worked entity"}},
         {"1 best\xC3\xA4tigt, 1 nur gearbeitet: Stationen an ihrem Standort (LAT/LON, GRIDSQUARE)",
          "0 best\xC3\xA4tigt, 1 nur gearbeitet: Gebiete nach der L\xC3\xA4nderdatei (Rufzeichen ohne Standort)"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"--import", "worked_and_confirmed.adi", "--country", "cty.dat", "--map",
                                           "log.svg"};
        arguments.insert(arguments.end(), c.selection.begin(), c.selection.end());
        SCOPED_TRACE(testing::PrintToString(c.selection));
        ASSERT_EQ(run(arguments).exit_status, 0);
        const std::string svg = read_file(dir / "log.svg");
        std::map<std::string, std::string> classes;
        for (const auto& dot : read_chart(svg).station_dots)
            classes[dot.tooltip.substr(0, dot.tooltip.find_first_of(" :"))] = dot.classes;
        EXPECT_EQ(classes, c.classes);
        for (const std::string& row : c.legend)
            EXPECT_NE(svg.find('>' + row + "</text>"), std::string::npos) << row;
    }
}

// The award map: every entity the country file holds, at its position,
// confirmed, worked or still needed by the log's selected QSOs; with DXCC
// numbers one mark per number, at the entry without '*' (Sicily's QSO works
// Italy, and Sicily has no mark of its own), counted as the summary counts;
// --output still lists the needed ones.
TEST_F(LogMap, TheAwardMapMarksEveryEntityConfirmedWorkedOrNeeded)
{
    const struct {
        std::string country;
        std::vector<std::string> selection;
        std::map<std::string, std::string> classes;  // by tag
        std::string legend, summary_end;
    } cases[] = {
        {"cty.csv",
         {},
         {{"DL", "confirmed"}, {"EA", "confirmed"}, {"JA", "confirmed"}, {"K", "confirmed"}, {"GM", "confirmed"},
          {"VK", "worked"}, {"9A", "worked"}, {"I", "worked"}, {"4X", "worked"}, {"1S", "needed"}, {"9M6", "needed"},
          {"DU", "needed"}, {"VK9N", "needed"}, {"EA8", "needed"}, {"KG4", "needed"}},
         "5 best\xC3\xA4tigt, 4 nur gearbeitet, 6 noch gesucht: DXCC-Gebiete nach der L\xC3\xA4nderdatei",
         ": 9 von 15 DXCC-Gebieten gearbeitet, 6 noch gesucht\r\n"},
        {"cty.csv",
         {"--band", "20m"},
         {{"DL", "confirmed"}, {"JA", "confirmed"}, {"K", "confirmed"}, {"EA", "worked"}, {"9A", "worked"},
          {"4X", "worked"}, {"1S", "needed"}, {"9M6", "needed"}, {"DU", "needed"}, {"VK", "needed"},
          {"VK9N", "needed"}, {"GM", "needed"}, {"EA8", "needed"}, {"I", "needed"}, {"KG4", "needed"}},
         "3 best\xC3\xA4tigt, 3 nur gearbeitet, 9 noch gesucht: DXCC-Gebiete nach der L\xC3\xA4nderdatei",
         ": 6 von 15 DXCC-Gebieten gearbeitet, 9 noch gesucht\r\n"},
        // Without numbers every entry counts, Sicily's too.
        {"cty.dat",
         {},
         {{"DL", "confirmed"}, {"EA", "confirmed"}, {"JA", "confirmed"}, {"K", "confirmed"}, {"GM", "confirmed"},
          {"VK", "worked"}, {"9A", "worked"}, {"*IT9", "worked"}, {"4X", "worked"}, {"I", "needed"}, {"1S", "needed"},
          {"9M6", "needed"}, {"DU", "needed"}, {"VK9N", "needed"}, {"EA8", "needed"}, {"KG4", "needed"}},
         "5 best\xC3\xA4tigt, 4 nur gearbeitet, 7 noch gesucht: Gebiete nach der L\xC3\xA4nderdatei", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.country + ' ' + testing::PrintToString(c.selection));
        std::vector<std::string> needed{"--import", c.country, "JO62QM", "--needed", "worked_and_confirmed.adi"};
        needed.insert(needed.end(), c.selection.begin(), c.selection.end());
        std::vector<std::string> mapped = needed;
        mapped.insert(mapped.end(), {"--map", "award.svg", "--output", "NEEDED.DAT"});
        auto drawn = run(mapped);
        ASSERT_EQ(drawn.exit_status, 0) << drawn.errors;
        EXPECT_EQ(drawn.output, "");
        auto listed = run(needed);
        EXPECT_EQ(listed.exit_status, 0);
        expect_bytes(listed.output, read_file(dir / "NEEDED.DAT"));
        expect_bytes(listed.errors, drawn.errors);
        EXPECT_TRUE(drawn.errors.ends_with(c.summary_end)) << drawn.errors;

        const std::string svg = read_file(dir / "award.svg");
        std::map<std::string, std::string> classes;
        for (const auto& dot : read_chart(svg).station_dots) {
            const std::string tag = dot.tooltip.substr(0, dot.tooltip.find_first_of(" :"));
            EXPECT_EQ(classes.count(tag), 0u) << tag << " twice";
            EXPECT_TRUE(dot.classes.starts_with("dot ") && dot.classes.ends_with(" entity")) << dot.classes;
            classes[tag] = dot.classes.substr(4, dot.classes.size() - 11);
        }
        EXPECT_EQ(classes, c.classes);
        EXPECT_NE(svg.find('>' + c.legend + "</text>"), std::string::npos) << c.legend;
    }
}

// Under an English locale the log's map and the award map say in English
// what their marks mean and how each station went; the console is German
// as ever. (The names of the entities a log's import makes, "Japan (2
// Rufzeichen, 2 QSOs)", are the list's, in its German.)
TEST_F(LogMap, SpeaksEnglishUnderAnEnglishLocale)
{
    testing_support::run_options english;
    english.environment = {"LANG=en_US.UTF-8"};
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> rows;
        std::vector<std::string> german_words;  // which the German map has
    } maps[] = {
        {{"--import", "worked_and_confirmed.adi", "--country", "cty.dat", "--map", "log.svg"},
         {"4 confirmed, 1 worked only: stations at their own positions (LAT/LON, GRIDSQUARE)",
          "2 confirmed, 3 worked only: entities placed by the country file (calls without a position)"},
         {"best\xC3\xA4tigt", "gearbeitet", "Stationen", "Gebiete", "L\xC3\xA4nderdatei", "Standort"}},
        {{"--import", "cty.csv", "JO62QM", "--needed", "worked_and_confirmed.adi", "--map", "log.svg"},
         {"5 confirmed, 4 worked only, 6 still needed: DXCC entities at the country file's positions"},
         {"best\xC3\xA4tigt", "gearbeitet", "gesucht", "DXCC-Gebiete", "L\xC3\xA4nderdatei"}},
    };
    for (const auto& m : maps) {
        SCOPED_TRACE(testing::PrintToString(m.arguments));
        auto in_german = run(m.arguments);
        const std::string german = read_file(dir / "log.svg");
        auto in_english = run(m.arguments, english);
        ASSERT_EQ(in_english.exit_status, 0);
        EXPECT_EQ(in_english.errors, in_german.errors);
        const std::string svg = read_file(dir / "log.svg");
        for (const std::string& row : m.rows)
            EXPECT_NE(svg.find('>' + row + "</text>"), std::string::npos) << row;
        for (const std::string& word : m.german_words) {
            EXPECT_EQ(svg.find(word), std::string::npos) << word;
            EXPECT_NE(german.find(word), std::string::npos) << word;
        }
        for (const char* said : {", confirmed<", ", worked only<"})
            EXPECT_NE(svg.find(said), std::string::npos) << said;
    }
}

// A log's legend rows, with every layer's beside them, all stand above the
// list under the map, which the page moves down to make room.
TEST_F(LogMap, TheLegendsRowsStandAboveTheList)
{
    ASSERT_EQ(run({"--import", "worked.adi", "JO62QM", "--country", "cty.dat", "--map", "log.svg", "--radius", "3000",
                   "--time", "2027-01-03T15:30Z", "--grid"})
                  .exit_status,
              0);
    const std::string svg = read_file(dir / "log.svg");
    const chart_reading chart = read_chart(svg);
    ASSERT_FALSE(chart.list.empty());
    const std::string list = svg.substr(svg.find("<g class=\"list\""));
    const double list_top = std::stod(testing_support::attribute(list.substr(list.find("<text")), "y"));
    std::size_t rows = 0;
    for (std::size_t at = 0; (at = svg.find("<text x=\"920\"", at + 1)) != std::string::npos; ++rows)
        EXPECT_LT(std::stod(testing_support::attribute(svg.substr(at, 200), "y")) + 130, list_top);
    EXPECT_GE(rows, 8u);  // two of the log's, beyond the rim, without room, three of the night side, the grid
}

// The map and the list asked for are written, each whole; a map that would
// overwrite what is read or the list is refused before anything is
// written; one that cannot be written is an error after the list.
TEST_F(LogMap, WritesTheMapAndTheListAskedForAndNothingElse)
{
    const std::vector<std::string> import{"--import", "worked_and_confirmed.adi", "--country", "cty.dat"};
    auto with = [&import](std::vector<std::string> more) {
        more.insert(more.begin(), import.begin(), import.end());
        return more;
    };
    auto listed = run(with({"--output", "ALONE.DAT"}));
    ASSERT_EQ(listed.exit_status, 0);
    auto both = run(with({"--output", "L.DAT", "--map", "log.svg"}));
    ASSERT_EQ(both.exit_status, 0);
    EXPECT_EQ(both.output, "");
    expect_bytes(read_file(dir / "ALONE.DAT"), read_file(dir / "L.DAT"));
    EXPECT_NE(read_file(dir / "log.svg").find("</svg>"), std::string::npos);
    // "-" is standard output, for either.
    auto to_standard_output = run(with({"--output", "-", "--map", "beside.svg"}));
    EXPECT_EQ(to_standard_output.exit_status, 0);
    expect_bytes(read_file(dir / "ALONE.DAT"), to_standard_output.output);
    EXPECT_TRUE(fs::exists(dir / "beside.svg"));
    auto map_out = run(with({"--map", "-"}));
    EXPECT_EQ(map_out.exit_status, 0);
    expect_bytes(read_file(dir / "beside.svg"), map_out.output);
    // Standard output closed: it is not needed.
    testing_support::run_options closed;
    closed.close_output = true;
    EXPECT_EQ(run(with({"--map", "closed.svg"}), closed).exit_status, 0);
    EXPECT_TRUE(fs::exists(dir / "closed.svg"));

    const std::string log_bytes = read_file(dir / "worked_and_confirmed.adi");
    const struct {
        std::vector<std::string> more;
        int exit_status;
        std::string errors_end;
        std::vector<std::string> absent;
    } refused[] = {
        {{"--map", "worked_and_confirmed.adi"}, 1,
         "Error: --map worked_and_confirmed.adi ist die gelesene Datei worked_and_confirmed.adi, sie wuerde "
         "ueberschrieben\r\n",
         {}},
        {{"--map", "cty.dat"}, 1, "Error: --map cty.dat ist die gelesene Datei cty.dat, sie wuerde ueberschrieben\r\n",
         {}},
        {{"--map", "L.DAT", "--output", "./L.DAT"}, 1, "Error: --map und --output nennen dieselbe Datei ./L.DAT\r\n", {}},
        {{"--map", "NEW.DAT", "--output", "NEW.DAT"}, 1, "Error: --map und --output nennen dieselbe Datei NEW.DAT\r\n",
         {"NEW.DAT"}},
        // Neither there yet, one name by a way round.
        {{"--map", "./NEW.DAT", "--output", "NEW.DAT"}, 1, "Error: --map und --output nennen dieselbe Datei NEW.DAT\r\n",
         {"NEW.DAT"}},
        {{"--map", "sub/../NEW.DAT", "--output", "./NEW.DAT"}, 1,
         "Error: --map und --output nennen dieselbe Datei ./NEW.DAT\r\n", {"NEW.DAT"}},
        {{"--map", "no/such/dir/log.svg", "--output", "OUT.DAT"}, 1,
         "Error: no/such/dir/log.svg konnte nicht geschrieben werden\r\nGrund: no/such/dir/log.svg: ", {}},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(testing::PrintToString(r.more));
        const std::string list_before = read_file(dir / "L.DAT");
        auto result = run(with(r.more));
        EXPECT_EQ(result.exit_status, r.exit_status);
        EXPECT_EQ(result.output, "");
        // The end of the errors, the reason's own words left out.
        const std::string errors = result.errors.substr(0, result.errors.rfind(": ") + 2);
        EXPECT_TRUE(result.errors.ends_with(r.errors_end) || errors.ends_with(r.errors_end)) << result.errors;
        expect_bytes(log_bytes, read_file(dir / "worked_and_confirmed.adi"));
        expect_bytes(list_before, read_file(dir / "L.DAT"));
        for (const std::string& name : r.absent)
            EXPECT_FALSE(fs::exists(dir / name)) << name;
    }
    // The list before the map that could not be written.
    expect_bytes(read_file(dir / "ALONE.DAT"), read_file(dir / "OUT.DAT"));
}

}  // namespace
