// SPDX-License-Identifier: MIT
// divaviv --map end to end, the chart read back: no label overlaps another
// label, the own marker or a dot on the country file's maps and on dense
// lists; the bytes are the same on every run; Europe to 3000 km is labelled
// whole.
#include "chart_reading.h"
#include "label_layout_check.h"
#include "program_runner.h"
#include "station_fixtures.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::chart_circle;
using testing_support::chart_reading;
using testing_support::read_chart;
using testing_support::read_file;
using testing_support::write_file;
namespace fs = std::filesystem;
using divaviv::chart::dot_radius;
using divaviv::chart::leader_width;
using divaviv::chart::units;

const fs::path country_file = "/usr/share/tlf/cty.dat";  // Debian package tlf
const char* const locators[] = {"JO62QM", "FN31PR", "QF56OD", "IN80DK", "BL11BH", "JA00AA", "KP20LL", "PM95LL"};

// No label box overlaps another, the marker, or a dot other than its own
// (which the layout keeps clear too: a label never covers any dot); no
// leader, from its dot's edge, comes near another.
void expect_no_overlap(const chart_reading& chart)
{
    for (std::size_t i = 0; i < chart.labels.size(); ++i) {
        const auto& a = chart.labels[i];
        ASSERT_FALSE(overlap(a.ink, chart.marker)) << a.text;
        for (std::size_t j = i + 1; j < chart.labels.size(); ++j)
            ASSERT_FALSE(overlap(a.ink, chart.labels[j].ink)) << a.text << " and " << chart.labels[j].text;
        for (const chart_circle& dot : chart.dots)
            ASSERT_FALSE(overlap(a.ink, dot)) << a.text << " on a dot at " << dot.x / units << ' ' << dot.y / units;
    }
    std::vector<testing_support::layout_rules::line> leaders;
    for (const auto& l : chart.leader_lines) {
        const double length = std::hypot(l.right - l.left, l.bottom - l.top), edge = dot_radius * units / length;
        leaders.push_back({l.left + (l.right - l.left) * edge, l.top + (l.bottom - l.top) * edge, l.right, l.bottom});
    }
    for (std::size_t i = 0; i < leaders.size(); ++i)
        for (std::size_t j = i + 1; j < leaders.size(); ++j)
            ASSERT_GE(testing_support::layout_rules::distance(leaders[i], leaders[j]), leader_width * units - 1)
                << "leaders from " << leaders[i].x1 << ' ' << leaders[i].y1 << " and " << leaders[j].x1 << ' '
                << leaders[j].y1;
}

class DivavivMapLayout : public testing_support::program_test {
protected:
    DivavivMapLayout() : program_test(DIVAVIV_PROGRAM) {}

    // The map of the country file imported for `locator`, and its bytes.
    std::string country_map(const char* locator, const std::vector<std::string>& options = {})
    {
        auto list = run({"--import", country_file.string(), locator});
        EXPECT_EQ(list.exit_status, 0);
        write_file(dir / "VUR.DAT", list.output);
        std::vector<std::string> arguments{"--map", "map.svg"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        EXPECT_EQ(run(arguments).exit_status, 0);
        return read_file(dir / "map.svg");
    }
};

TEST_F(DivavivMapLayout, TheCountryFileMapsHaveNoOverlapsAndTheSameBytesEveryRun)
{
    if (!fs::exists(country_file))
        GTEST_SKIP() << "needs " << country_file << " (tlf)";
    for (const char* locator : locators) {
        SCOPED_TRACE(locator);
        const std::string svg = country_map(locator);
        chart_reading chart = read_chart(svg);
        EXPECT_GT(chart.labels.size(), 250u);
        EXPECT_EQ(chart.labels.size() + chart.without_room, 346u);
        EXPECT_EQ(testing_support::naming_faults(chart, testing_support::first_words(read_file(dir / "VUR.ERG"))), "");
        expect_no_overlap(chart);
        expect_bytes(svg, country_map(locator));
    }
}

TEST_F(DivavivMapLayout, DenseListsHaveNoOverlaps)
{
    for (std::uint64_t seed : {1, 2}) {
        write_file(dir / "VUR.DAT", testing_support::dense_list(1000, seed));
        for (const char* radius : {"", "3000"}) {
            SCOPED_TRACE(std::to_string(seed) + " " + radius);
            std::vector<std::string> arguments{"--map", "map.svg"};
            if (*radius)
                arguments.insert(arguments.end(), {"--radius", radius});
            ASSERT_EQ(run(arguments).exit_status, 0);
            chart_reading chart = read_chart(read_file(dir / "map.svg"));
            EXPECT_GT(chart.labels.size(), *radius ? 150u : 20u);
            EXPECT_EQ(chart.labels.size() + chart.without_room, 1000u);
            // Beyond 400, the rest only counted.
            ASSERT_GT(chart.without_room, 400u);
            EXPECT_EQ(chart.list.size(), 400u);
            EXPECT_TRUE(chart.list_end.starts_with("und " + std::to_string(chart.without_room - 400) + " weitere ab "))
                << chart.list_end;
            expect_no_overlap(chart);
        }
    }
}

// A log's map, its marks of every size among them: no label on another, on
// a mark or on the marker, and every station named once.
TEST_F(DivavivMapLayout, ALogsMapHasNoOverlaps)
{
    const fs::path data = fs::path(SOURCE_DIR) / "tests" / "data";
    write_file(dir / "cty.dat", read_file(data / "country" / "cty.dat"));
    write_file(dir / "log.adi", read_file(data / "adif" / "worked.adi"));
    ASSERT_EQ(run({"--import", "log.adi", "JO62QM", "--country", "cty.dat", "--output", "L.DAT"}).exit_status, 0);
    ASSERT_EQ(run({"L.DAT", "L.ERG"}).exit_status, 0);
    for (const char* radius : {"", "3000"}) {
        SCOPED_TRACE(radius);
        std::vector<std::string> arguments{"--import", "log.adi", "JO62QM", "--country", "cty.dat", "--map", "log.svg"};
        if (*radius)
            arguments.insert(arguments.end(), {"--radius", radius});
        ASSERT_EQ(run(arguments).exit_status, 0);
        const chart_reading chart = read_chart(read_file(dir / "log.svg"));
        EXPECT_GT(chart.labels.size(), 50u);
        expect_no_overlap(chart);
        if (!*radius) {
            EXPECT_EQ(testing_support::naming_faults(chart, testing_support::first_words(read_file(dir / "L.ERG"))),
                      "");
        }
    }
}

// Every European entity of the country file within 3000 km of JO62QM has
// its label on a map to that radius, or shares a labelled dot (1A and HV, in
// Rome, are a pixel apart there) and is listed.
TEST_F(DivavivMapLayout, EuropeTo3000KmIsLabelledWhole)
{
    if (!fs::exists(country_file))
        GTEST_SKIP() << "needs " << country_file << " (tlf)";
    const std::string svg = country_map("JO62QM", {"--radius", "3000"});
    chart_reading chart = read_chart(svg);
    std::size_t shared = 0;
    for (const auto& label : chart.labels)
        if (std::size_t more = label.text.rfind(" +"); more != std::string::npos)
            shared += std::stoul(label.text.substr(more + 2));
    EXPECT_EQ(chart.without_room, shared);
    EXPECT_GT(shared, 0u);
    expect_no_overlap(chart);
    std::set<std::string> near;  // tags within the radius, from the result file
    std::istringstream results(read_file(dir / "VUR.ERG"));
    for (std::string line; std::getline(results, line);) {
        std::istringstream fields(line);
        std::string tag;
        double distance = 0;
        fields >> tag >> distance;
        if (distance <= 2999)
            near.insert(tag);
    }
    std::istringstream entities(read_file(country_file));
    std::size_t europe = 0;
    for (std::string line; std::getline(entities, line);) {
        std::istringstream fields(line);
        std::string field[8];
        for (std::string& f : field)
            std::getline(fields, f, ':');
        if (line.empty() || line[0] == ' ' || line[0] == '\t' || field[3].find("EU") == std::string::npos)
            continue;
        std::string tag = field[7].substr(field[7].find_first_not_of(" \t"));
        if (!near.count(tag))
            continue;
        ++europe;
        bool found = false;
        for (const auto& label : chart.labels)
            found = found || label.text == tag || label.text.starts_with(tag + " +");
        for (const auto& entry : chart.list)
            found = found || entry.tag == tag;
        EXPECT_TRUE(found) << tag;
    }
    EXPECT_GT(europe, 60u);
}

}  // namespace
