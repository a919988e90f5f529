// SPDX-License-Identifier: MIT
// divaviv --map end to end, the chart read back: no label overlaps another
// label, the own marker or a dot on the country file's maps and on dense
// lists; what a renderer draws of the labels does not touch; the bytes are
// the same on every run; the radius, the title and the suspect stations.
#include "label_font.h"
#include "map_chart.h"
#include "program_runner.h"
#include "svg_paths.h"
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

using testing_support::read_file;
using testing_support::write_file;
namespace fs = std::filesystem;
using divaviv::chart::units;

const fs::path country_file = "/usr/share/tlf/cty.dat";  // Debian package tlf
const char* const locators[] = {"JO62QM", "FN31PR", "QF56OD", "IN80DK", "BL11BH", "JA00AA", "KP20LL", "PM95LL"};

struct box {
    double left, top, right, bottom;  // tenths of a pixel
};
struct circle {
    double x, y, radius;
};

bool overlap(const box& a, const box& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool overlap(const box& a, const circle& c)
{
    double dx = std::max({a.left - c.x, 0.0, c.x - a.right});
    double dy = std::max({a.top - c.y, 0.0, c.y - a.bottom});
    return dx * dx + dy * dy < c.radius * c.radius;
}

std::string attribute(const std::string& element, const std::string& name)
{
    std::size_t at = element.find(' ' + name + "=\"");
    if (at == std::string::npos)
        return {};
    at += name.size() + 3;
    return element.substr(at, element.find('"', at) - at);
}

std::string unescaped(std::string text)
{
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    for (auto [entity, character] : entities)
        for (std::size_t at; (at = text.find(entity)) != std::string::npos;)
            text.replace(at, std::string(entity).size(), character);
    return text;
}

// The elements of the group that opens with `opening`.
std::vector<std::string> group_elements(const std::string& svg, const std::string& opening)
{
    std::vector<std::string> elements;
    std::size_t at = svg.find(opening);
    if (at == std::string::npos)
        return elements;
    std::size_t end = svg.find("</g>", at);
    at = svg.find('\n', at) + 1;
    while (at < end) {
        std::size_t next = svg.find('\n', at);
        elements.push_back(svg.substr(at, next - at));
        at = next + 1;
    }
    return elements;
}

struct chart_reading {
    struct label {
        std::string text;
        box ink;
    };
    std::vector<label> labels;
    std::vector<circle> dots;  // red, orange and the marks on the rim
    circle marker{};
    std::size_t leaders = 0;
    std::size_t left_out = 0;
};

chart_reading read_chart(const std::string& svg)
{
    chart_reading chart;
    for (const std::string& element : group_elements(svg, "<g fill=\"#1f2d3a\" font-size=\"90\">")) {
        std::string text = unescaped(element.substr(element.find('>') + 1, element.find("</text>") - element.find('>') - 1));
        double x = std::stod(attribute(element, "x")), y = std::stod(attribute(element, "y"));
        divaviv::label_extent e = divaviv::label_ink_extent(text, 90);
        chart.labels.push_back({text, {x + e.left, y - e.above, x + e.right, y + e.below}});
    }
    for (const auto& piece : testing_support::path_pieces(testing_support::path_data(svg, "stroke-linecap=\"round\"")))
        if (piece.command == 'M')
            chart.dots.push_back({piece.x * units, piece.y * units, 17});
    for (const std::string& element : group_elements(svg, "<g fill=\"#ffffff\" stroke=\"#e67e22\""))
        chart.dots.push_back({std::stod(attribute(element, "cx")), std::stod(attribute(element, "cy")),
                              std::stod(attribute(element, "r")) + 4.5});
    for (const auto& piece : testing_support::path_pieces(testing_support::path_data(svg, "stroke-width=\"12\" d=")))
        if (piece.command == 'L')
            chart.dots.push_back({(piece.x + piece.x0) / 2 * units, (piece.y + piece.y0) / 2 * units, 35.5});
    std::size_t marker = svg.find("r=\"35\" fill=\"#ffffff\"");
    std::string element = svg.substr(svg.rfind('<', marker), 80);
    chart.marker = {std::stod(attribute(element, "cx")), std::stod(attribute(element, "cy")), 35 + 7.5};
    for (const auto& piece : testing_support::path_pieces(testing_support::path_data(svg, "stroke=\"#555555\"")))
        chart.leaders += piece.command == 'M';
    std::size_t count = svg.find(" ohne Platz");
    if (count != std::string::npos)
        chart.left_out = std::stoul(svg.substr(svg.rfind('>', count) + 1));
    return chart;
}

// No label box overlaps another, the marker, or a dot other than its own
// (which the layout keeps clear too: a label never covers any dot).
void expect_no_overlap(const chart_reading& chart)
{
    for (std::size_t i = 0; i < chart.labels.size(); ++i) {
        const auto& a = chart.labels[i];
        ASSERT_FALSE(overlap(a.ink, chart.marker)) << a.text;
        for (std::size_t j = i + 1; j < chart.labels.size(); ++j)
            ASSERT_FALSE(overlap(a.ink, chart.labels[j].ink)) << a.text << " and " << chart.labels[j].text;
        for (const circle& dot : chart.dots)
            ASSERT_FALSE(overlap(a.ink, dot)) << a.text << " on a dot at " << dot.x / units << ' ' << dot.y / units;
    }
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

// A list of stations crowded round Europe, from a fixed seed.
std::string dense_list(int count, std::uint64_t seed)
{
    testing_support::random_bits random(seed);
    std::string list = "My QTH : JO62QM\r\n";
    for (int i = 0; i < count; ++i) {
        std::string tag;
        tag += static_cast<char>('A' + random.below(26));
        tag += static_cast<char>('0' + random.below(10));
        tag += static_cast<char>('A' + random.below(26));
        if (i % 5 == 0) {
            tag += '/';
            tag += std::to_string(random.below(100));
        }
        list += tag + ":N:1:" + std::to_string(random.below(3000) / 100.0 + 35) + ":" +
                std::to_string(random.below(5000) / 100.0 - 10) + ":2\r\n";
    }
    return list;
}

TEST_F(DivavivMapLayout, TheCountryFileMapsHaveNoOverlapsAndTheSameBytesEveryRun)
{
    if (!fs::exists(country_file))
        GTEST_SKIP() << "needs " << country_file << " (tlf)";
    for (const char* locator : locators) {
        SCOPED_TRACE(locator);
        const std::string svg = country_map(locator);
        chart_reading chart = read_chart(svg);
        EXPECT_GT(chart.labels.size(), 250u);
        EXPECT_EQ(chart.labels.size() + chart.left_out, 346u);
        EXPECT_EQ(chart.dots.size(), 346u);
        expect_no_overlap(chart);
        expect_bytes(svg, country_map(locator));
    }
}

TEST_F(DivavivMapLayout, DenseListsHaveNoOverlaps)
{
    for (std::uint64_t seed : {1, 2}) {
        write_file(dir / "VUR.DAT", dense_list(1000, seed));
        for (const char* radius : {"", "3000"}) {
            SCOPED_TRACE(std::to_string(seed) + " " + radius);
            std::vector<std::string> arguments{"--map", "map.svg"};
            if (*radius)
                arguments.insert(arguments.end(), {"--radius", radius});
            ASSERT_EQ(run(arguments).exit_status, 0);
            chart_reading chart = read_chart(read_file(dir / "map.svg"));
            EXPECT_GT(chart.labels.size(), *radius ? 150u : 20u);
            EXPECT_EQ(chart.labels.size() + chart.left_out, 1000u);
            expect_no_overlap(chart);
        }
    }
}

// Every European entity of the country file within 3000 km of JO62QM has
// its label on a map to that radius.
TEST_F(DivavivMapLayout, EuropeTo3000KmIsLabelledWhole)
{
    if (!fs::exists(country_file))
        GTEST_SKIP() << "needs " << country_file << " (tlf)";
    const std::string svg = country_map("JO62QM", {"--radius", "3000"});
    chart_reading chart = read_chart(svg);
    EXPECT_EQ(chart.left_out, 0u);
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
            found = found || label.text == tag;
        EXPECT_TRUE(found) << tag;
    }
    EXPECT_GT(europe, 60u);
}

// What rsvg-convert draws of the labels of a dense map: every inked pixel
// inside its label's box, and no run of ink from one label to another.
TEST_F(DivavivMapLayout, TheRenderedLabelsDoNotTouch)
{
    const std::string rsvg = testing_support::find_on_path("rsvg-convert");
    const std::string pnm = testing_support::find_on_path("pngtopnm");
    if (rsvg.empty() || pnm.empty())
        GTEST_SKIP() << "needs rsvg-convert (librsvg2-bin) and pngtopnm (netpbm)";
    write_file(dir / "VUR.DAT", dense_list(1000, 7));
    ASSERT_EQ(run({"--map", "map.svg", "--radius", "3000"}).exit_status, 0);
    const std::string svg = read_file(dir / "map.svg");
    const chart_reading chart = read_chart(svg);
    ASSERT_GT(chart.labels.size(), 100u);
    // The labels alone, black on white, at twice the size.
    const std::string opening = "<g fill=\"#1f2d3a\" font-size=\"90\">";
    std::size_t from = svg.find(opening), to = svg.find("</g>", from) + 5;
    std::string labels_only = svg.substr(0, svg.find("<title>")) + "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n" +
                              svg.substr(from, to - from) + "</svg>\n";
    labels_only.replace(labels_only.find("#1f2d3a"), 7, "#000000");
    write_file(dir / "labels.svg", labels_only);
    constexpr int zoom = 2;
    ASSERT_EQ(testing_support::run_program(rsvg, {"-z", "2", "labels.svg", "-o", "labels.png"}, dir.path()).exit_status, 0);
    auto ppm = testing_support::run_program(pnm, {"labels.png"}, dir.path());
    ASSERT_EQ(ppm.exit_status, 0);
    std::istringstream in(ppm.output);
    std::string magic;
    int width = 0, height = 0, max = 0;
    in >> magic >> width >> height >> max;
    in.get();
    const std::string pixels = ppm.output.substr(static_cast<std::size_t>(in.tellg()));
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(3 * width * height));

    // Which label's box each inked pixel lies in (the box's edge rounded
    // out to the pixel), -1 for none.
    const double scale = static_cast<double>(zoom) / units;
    std::vector<int> owner(static_cast<std::size_t>(width * height), -2);  // -2: no ink
    std::size_t inked = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * width + x);
            const auto* p = reinterpret_cast<const unsigned char*>(pixels.data() + 3 * i);
            if (p[0] + p[1] + p[2] >= 3 * 250)
                continue;
            ++inked;
            owner[i] = -1;
            for (std::size_t k = 0; k < chart.labels.size(); ++k) {
                const box& b = chart.labels[k].ink;
                if (x + 1 > std::floor(b.left * scale) && x < std::ceil(b.right * scale) &&
                    y + 1 > std::floor(b.top * scale) && y < std::ceil(b.bottom * scale))
                    owner[i] = static_cast<int>(k);
            }
            ASSERT_GE(owner[i], 0) << "ink outside every label's box at " << x << ' ' << y;
        }
    ASSERT_GT(inked, 1000u);
    // Neighbouring inked pixels (the eight around) always of one label.
    for (int y = 0; y + 1 < height; ++y)
        for (int x = 1; x + 1 < width; ++x) {
            int here = owner[static_cast<std::size_t>(y * width + x)];
            if (here < 0)
                continue;
            for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 1}, std::pair{0, 1}, std::pair{1, 1}}) {
                int there = owner[static_cast<std::size_t>((y + dy) * width + x + dx)];
                ASSERT_TRUE(there < 0 || there == here)
                    << chart.labels[static_cast<std::size_t>(here)].text << " touches "
                    << chart.labels[static_cast<std::size_t>(there)].text << " at " << x << ' ' << y;
            }
        }
}

}  // namespace
