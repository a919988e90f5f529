// SPDX-License-Identifier: MIT
// What the renderers draw of a map, read back pixel by pixel through one
// harness (rsvg-convert, and Chromium where it is installed): the label
// font's ink inside its measured boxes; land and sea where they are, on maps
// to the antipode and to a radius; the labels of a crowded map apart from
// each other and off every dot. (MAP_PICTURES=DIR keeps the pictures.)
#include "azimuthal_projection.h"
#include "chart_reading.h"
#include "geometry.h"
#include "label_font.h"
#include "map_chart.h"
#include "program_runner.h"
#include "station_fixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing_support::read_file;
using testing_support::write_file;
namespace fs = std::filesystem;
using divaviv::chart::units;

struct pixel {
    int red, green, blue;
};

// A picture as pngtopnm gives it: rows of red, green and blue bytes.
struct picture {
    int width = 0, height = 0;
    std::string rgb;
    std::size_t index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }
    pixel at(int x, int y) const
    {
        const std::size_t i = 3 * index(x, y);
        auto c = [&](std::size_t k) { return static_cast<int>(static_cast<unsigned char>(rgb[i + k])); };
        return {c(0), c(1), c(2)};
    }
    pixel at(double x, double y) const
    {
        return at(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    }
    int darkness(int x, int y) const
    {
        const pixel p = at(x, y);
        return 255 - std::min({p.red, p.green, p.blue});
    }
    bool same_at(const picture& other, std::size_t i) const { return rgb.compare(3 * i, 3, other.rgb, 3 * i, 3) == 0; }
};

// The renderers the map is drawn with, the face each draws sans-serif in,
// and how far its glyphs may stray from where they are put: rsvg-convert
// draws them where they are, Chromium puts them on whole pixels.
struct renderer {
    const char* name;
    divaviv::label_typeface face;
    double stray;  // pixels
};
const renderer rsvg{"rsvg-convert", divaviv::label_typeface::dejavu_sans, 0};
const renderer chromium{"chromium", divaviv::label_typeface::liberation_sans, 0.5};

// Draws the SVG file at its own size (its width and height attributes) into
// `out`, beside it as NAME-RENDERER.png; false where the renderer or
// pngtopnm is missing.
bool render(const renderer& with, const fs::path& svg, picture& out)
{
    const std::string program = testing_support::find_on_path(with.name);
    const std::string pnm = testing_support::find_on_path("pngtopnm");
    if (program.empty() || pnm.empty())
        return false;
    const std::string document = read_file(svg);
    const std::string root = document.substr(document.find("<svg"), 300);
    const int width = std::stoi(testing_support::attribute(root, "width"));
    const int height = std::stoi(testing_support::attribute(root, "height"));
    const fs::path directory = svg.parent_path();
    const fs::path png = directory / (svg.stem().string() + '-' + with.name + ".png");
    std::vector<std::string> arguments{svg.string(), "-o", png.string()};
    if (&with == &chromium) {
        // No network to reach, nothing to update; its sandbox refuses to start as root only.
        arguments = {"--headless", "--disable-gpu", "--hide-scrollbars", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--user-data-dir=" + (directory / "chromium-profile").string(),
                     "--screenshot=" + png.string(),
                     "--window-size=" + std::to_string(width) + ',' + std::to_string(height),
                     "file://" + fs::absolute(svg).string()};
        if (::geteuid() == 0)
            arguments.insert(arguments.begin() + 1, "--no-sandbox");
    }
    auto drawn = testing_support::run_program(program, arguments, directory);
    EXPECT_EQ(drawn.exit_status, 0) << drawn.errors;
    auto ppm = testing_support::run_program(pnm, {png.string()}, directory);
    EXPECT_EQ(ppm.exit_status, 0) << ppm.errors;
    std::istringstream in(ppm.output);
    std::string magic;
    int max = 0;
    in >> magic >> out.width >> out.height >> max;
    in.get();
    out.rgb = ppm.output.substr(static_cast<std::size_t>(in.tellg()));
    EXPECT_EQ(magic, "P6");
    EXPECT_EQ(max, 255);
    EXPECT_EQ(out.width, width);
    EXPECT_EQ(out.height, height);
    EXPECT_EQ(out.rgb.size(), static_cast<std::size_t>(3 * out.width * out.height));
    if (const char* keep = std::getenv("MAP_PICTURES"))
        for (const fs::path& file : {svg, png})
            fs::copy_file(file, fs::path(keep) / file.filename(), fs::copy_options::overwrite_existing);
    return out.width == width && out.height == height && out.rgb.size() == 3 * out.index(0, height);
}

std::string xml_text(std::string_view text)
{
    std::string out;
    for (char c : text)
        out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    return out;
}

std::string svg_head(int width, int height)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
           std::to_string(width * units) + ' ' + std::to_string(height * units) +
           "\" font-family=\"sans-serif\">\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
}

std::string number(double v) { return std::to_string(std::lround(v)); }

constexpr double font = divaviv::chart::label_font * units;

// The ink of texts as rsvg-convert (and Chromium, where it is installed)
// draws them at the map's size and scale is the ink the table measures for
// its face, to the pixel.
// Chromium draws the second half of a test where it is installed; without
// it the test counts as skipped, which CI, where every tool is installed,
// does not let pass.
void skip_if_missing(bool chromium_missing)
{
    if (chromium_missing)
        GTEST_SKIP() << "rsvg-convert's half passed; the other half needs Chromium (chromium)";
}

TEST(LabelFont, ARendererDrawsTheInkInsideTheBoxes)
{
    // Capitals, descenders, pairs kerned apart (AA, LA, -J), letters that
    // reach back (j) or form ligatures (fi, fl); accents above and below
    // capitals, and the characters of Windows-1252 that Latin-1 lacks, as
    // the names of older Windows loggers' lists hold them.
    const std::vector<std::string> texts{"WWWWWWWW", "MMM", "4U1UN", "3D2/c", "VP2E", "jjjj",  "A-J-J-J", "AAAAAA",
                                         "LALALA",   "@@@", "___",   "|{}",   "yg",   "KH0/m", "%&#$",    "iiiiiiii",
                                         "fififl",   "~`^", "0123456789", "Tyg",
                                         "\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F\xC3\x85",          // ÄÖÜßÅ
                                         "\xC5\x81\xC3\xB3\x64\xC5\xBA \xC3\x87\xC5\x9E",  // Łódź ÇŞ
                                         "\xC5\xB8\xE2\x82\xAC\xE2\x80\xA6\xE2\x80\x94\xC5\xBD",  // Ÿ€…—Ž
                                         "\xC3\xA9\xC3\xB1\xC3\xBF\xC4\xB0\xC2\xBF"};  // éñÿİ¿
    const std::string kerned_closer = "Tyg";  // the box is wider than its ink by the kerning
    const double x = 205;  // tenths of a pixel, so neither baseline nor start lies on a pixel edge
    std::string svg = svg_head(200, 30 * static_cast<int>(texts.size()));
    svg += "<g fill=\"#000000\" font-size=\"90\">\n";
    for (std::size_t i = 0; i < texts.size(); ++i)
        svg += "<text x=\"" + number(x) + "\" y=\"" + number(300.0 * static_cast<double>(i) + 203) + "\">" +
               xml_text(texts[i]) + "</text>\n";
    svg += "</g>\n</svg>\n";
    testing_support::scratch_directory dir;
    bool chromium_missing = false;
    for (const renderer* with : {&rsvg, &chromium}) {
        SCOPED_TRACE(with->name);
        picture p;
        write_file(dir / "texts.svg", svg);
        if (!render(*with, dir / "texts.svg", p)) {
            if (with == &rsvg)
                GTEST_SKIP() << "needs rsvg-convert (librsvg2-bin) and pngtopnm (netpbm)";
            chromium_missing = true;
            continue;
        }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(texts[i]);
            const double y = 300.0 * static_cast<double>(i) + 203;
            divaviv::label_extent e = divaviv::label_ink_extent(texts[i], font, with->face);
            // The ink as measured, less the margin, in pixels; the ink seen:
            // every pixel darkened at all.
            const double m = divaviv::label_ink_margin * font;
            const double left = (x + e.left + m) / 10, right = (x + e.right - m) / 10;
            const double top = (y - e.above + m) / 10, bottom = (y + e.below - m) / 10;
            int ink_left = 1 << 30, ink_right = -1, ink_top = 1 << 30, ink_bottom = -1;
            for (int row = 30 * static_cast<int>(i); row < 30 * static_cast<int>(i + 1); ++row)
                for (int column = 0; column < p.width; ++column)
                    if (p.darkness(column, row) > 0) {
                        ink_left = std::min(ink_left, column);
                        ink_right = std::max(ink_right, column + 1);
                        ink_top = std::min(ink_top, row);
                        ink_bottom = std::max(ink_bottom, row + 1);
                    }
            ASSERT_GE(ink_right, 0);
            // Every pixel touched lies (partly) within the measured ink, and the
            // pixels at its edges are touched: the table neither too small nor
            // too large. A quarter of a pixel's cover may stay below the least
            // grey step; glyphs put on whole pixels stray by up to half a pixel.
            const auto box = testing::Message() << "ink " << left << ' ' << top << ' ' << right << ' ' << bottom
                                                << ", pixels " << ink_left << ' ' << ink_top << ' ' << ink_right << ' '
                                                << ink_bottom;
            const double stray = with->stray, faint = 0.25 + with->stray;
            EXPECT_GT(ink_left + 1, left - stray) << box;
            EXPECT_LT(ink_right - 1, right + stray) << box;
            EXPECT_GT(ink_top + 1, top - stray) << box;
            EXPECT_LT(ink_bottom - 1, bottom + stray) << box;
            EXPECT_LE(ink_left, left + faint) << box;
            if (texts[i] != kerned_closer) {
                EXPECT_GE(ink_right, right - faint) << box;
            }
            EXPECT_LE(ink_top, top + faint) << box;
            EXPECT_GE(ink_bottom, bottom - faint) << box;
        }
    }
    skip_if_missing(chromium_missing);
}

class MapRender : public testing_support::program_test {
protected:
    MapRender() : program_test(DIVAVIV_PROGRAM) {}
};

bool near(pixel p, pixel colour)
{
    return std::abs(p.red - colour.red) + std::abs(p.green - colour.green) + std::abs(p.blue - colour.blue) <= 24;
}

// A dot's red, at its middle blended a little with what lies under its edge.
bool dot_red(pixel p) { return p.red > 150 && p.red - p.green > 80 && p.red - p.blue > 80; }

const pixel sea{0xd6, 0xe8, 0xf5}, land{0xef, 0xe4, 0xc6};

// A station 9 km from JO62QM lies on the own station's marker there: its
// dot is drawn over it.
const std::string stations = testing_support::world_stations + "DL0:Berlin:14:52.6:13.4:28\r\n";

// Own positions with their antipodes at sea (JO62QM, QF56OD) and on land
// (BL11BH: Africa lies all round the rim), and maps to a radius, where the
// land along the rim is joined the way it lies (the Mediterranean and the
// Black Sea are seas inside it): the dots, land and sea in the picture.
TEST_F(MapRender, DrawsLandSeaAndStationsWhereTheyAre)
{
    struct sample {
        double north, east;
        pixel colour;
    };
    struct chart_case {
        const char* locator;
        double radius_km;  // 0: to the antipode
        std::vector<sample> samples;
    };
    const std::vector<sample> world{{0, -150, sea}, {-40, -20, sea}, {25, 12, land}, {-10, -55, land}};
    const chart_case cases[] = {
        {"JO62QM", 0, {{0, -150, sea}, {-40, -20, sea}, {25, 12, land}, {-25, 135, land}, {-10, -55, land}}},
        {"QF56OD", 0, {{0, -150, sea}, {-40, -20, sea}, {25, 12, land}, {-10, -55, land}, {38, -30, sea}}},
        {"BL11BH", 0, {{0, -150, sea}, {-40, -20, sea}, {25, 12, land}, {-10, -55, land}, {-22, 24, land}}},
        // The Ionian and the Black Sea, the Bay of Biscay; the Alps, the
        // Sahara, Anatolia, Scandinavia.
        {"JO62QM", 3000, {{36, 19, sea}, {43.5, 34, sea}, {45, -5, sea}, {46.5, 10, land}, {39, 33, land},
                          {64, 16, land}, {55.76, 57.55, land}, {26.51, 10.92, land}, {27.2, 6.07, land}}},
        {"JN58TD", 2000, {{40, 5, sea}, {43, 16, sea}, {55, 5, sea}, {48, 2, land}, {46, 25, land}, {60, 16, land}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locator << ' ' << c.radius_km);
        write_file(dir / "VUR.DAT", std::string("My QTH : ") + c.locator + "\r\n" + stations);
        std::vector<std::string> arguments{"--map", "map.svg"};
        if (c.radius_km > 0)
            arguments.insert(arguments.end(), {"--radius", std::to_string(c.radius_km)});
        ASSERT_EQ(run(arguments).exit_status, 0);
        picture picture;
        if (!render(rsvg, dir / "map.svg", picture))
            GTEST_SKIP() << "needs rsvg-convert (librsvg2-bin) and pngtopnm (netpbm)";
        divaviv::locator_position own;
        ASSERT_TRUE(divaviv::parse_locator(c.locator, own));
        const double rim_angle = c.radius_km > 0 ? c.radius_km / divaviv::earth_radius_km : std::numbers::pi;
        divaviv::azimuthal_projection projection(own.latitude, own.longitude, divaviv::chart::centre,
                                                 divaviv::chart::rim, rim_angle);
        std::istringstream list(stations);
        for (std::string line; std::getline(list, line);) {
            std::istringstream fields(line);
            std::string field[5];
            for (std::string& f : field)
                std::getline(fields, f, ':');
            const auto placed = projection.place(std::stod(field[3]), std::stod(field[4]));
            if (placed.angle > rim_angle)
                continue;  // a mark on the rim
            pixel p = picture.at(placed.point.x, placed.point.y);
            EXPECT_TRUE(dot_red(p)) << field[0] << ": " << p.red << ' ' << p.green << ' ' << p.blue;
        }
        for (const sample& s : c.samples) {
            divaviv::map_point at = projection.place(s.north, s.east).point;
            pixel seen = picture.at(at.x, at.y);
            EXPECT_TRUE(near(seen, s.colour)) << s.north << " N " << s.east << " E: " << seen.red << ' ' << seen.green
                                              << ' ' << seen.blue;
        }
    }
}

// A crowded map as divaviv draws it, with its labels and without: what the
// labels change is their ink. Every pixel of it lies in its own label's box,
// no two labels' ink touches (not even at a corner), and none lies on a dot
// or the marker.
TEST_F(MapRender, TheLabelsOfACrowdedMapDoNotTouch)
{
    write_file(dir / "VUR.DAT", testing_support::dense_list(1000, 7));
    ASSERT_EQ(run({"--map", "map.svg", "--radius", "3000"}).exit_status, 0);
    const std::string svg = read_file(dir / "map.svg");
    write_file(dir / "unlabelled.svg", testing_support::without_group(svg, testing_support::label_group));
    const testing_support::chart_reading chart = testing_support::read_chart(svg);
    ASSERT_GT(chart.labels.size(), 100u);
    bool chromium_missing = false;
    for (const renderer* with : {&rsvg, &chromium}) {
        SCOPED_TRACE(with->name);
        picture p, unlabelled;
        if (!render(*with, dir / "map.svg", p) || !render(*with, dir / "unlabelled.svg", unlabelled)) {
            if (with == &rsvg)
                GTEST_SKIP() << "needs rsvg-convert (librsvg2-bin) and pngtopnm (netpbm)";
            chromium_missing = true;
            continue;
        }
        // The pixels each label's ink may touch: those its box less the margin
        // reaches into, or for Chromium less what is left of the margin once the
        // glyphs are on whole pixels. Margins and spacing keep these apart, so
        // no pixel is any two labels'.
        const double m = divaviv::label_ink_margin * font - units * with->stray;
        std::vector<int> owner(static_cast<std::size_t>(p.width * p.height), -1);
        for (std::size_t i = 0; i < chart.labels.size(); ++i) {
            const testing_support::chart_box& b = chart.labels[i].ink;
            const int top = static_cast<int>(std::floor((b.top + m) / units));
            const int left = static_cast<int>(std::floor((b.left + m) / units));
            for (int row = top; row < std::ceil((b.bottom - m) / units); ++row)
                for (int column = left; column < std::ceil((b.right - m) / units); ++column) {
                    int& o = owner[p.index(column, row)];
                    ASSERT_EQ(o, -1) << chart.labels[static_cast<std::size_t>(o)].text << " and "
                                     << chart.labels[i].text << " share pixel " << column << ' ' << row;
                    o = static_cast<int>(i);
                }
        }
        std::vector<bool> ink(owner.size());
        std::size_t inked = 0;
        for (std::size_t i = 0; i < owner.size(); ++i) {
            if (p.same_at(unlabelled, i))
                continue;
            ink[i] = true;
            ++inked;
            ASSERT_GE(owner[i], 0) << "label ink outside every box at " << i % p.width << ' ' << i / p.width;
        }
        EXPECT_GT(inked, 5000u);
        // Neighbouring inked pixels (the eight around) are always of one label.
        for (int y = 0; y + 1 < p.height; ++y)
            for (int x = 1; x + 1 < p.width; ++x) {
                const std::size_t here = p.index(x, y);
                if (!ink[here])
                    continue;
                for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 1}, std::pair{0, 1}, std::pair{1, 1}}) {
                    const std::size_t there = p.index(x + dx, y + dy);
                    ASSERT_TRUE(!ink[there] || owner[there] == owner[here])
                        << chart.labels[static_cast<std::size_t>(owner[here])].text << " touches "
                        << chart.labels[static_cast<std::size_t>(owner[there])].text << " at " << x << ' ' << y;
                }
            }
        // No ink inside a dot, nor on the marker.
        std::vector<testing_support::chart_circle> round = chart.dots;
        round.push_back(chart.marker);
        for (const auto& d : round)
            for (int row = static_cast<int>(d.y / units) - 5; row <= static_cast<int>(d.y / units) + 5; ++row)
                for (int column = static_cast<int>(d.x / units) - 5; column <= static_cast<int>(d.x / units) + 5;
                     ++column)
                    if (std::hypot(column * units + 5 - d.x, row * units + 5 - d.y) < d.radius - 7) {
                        EXPECT_FALSE(ink[p.index(column, row)]) << "ink on the dot at " << d.x << ' ' << d.y;
                    }
    }
    skip_if_missing(chromium_missing);
}

// The document drawn `scale` times as large: its width and height, not its
// view box.
std::string scaled(const std::string& svg, int scale)
{
    const std::size_t root = svg.find("<svg");
    const std::string head = svg.substr(root, 300);
    std::string out = svg;
    for (const char* name : {"width", "height"}) {
        const std::string old_value = testing_support::attribute(head, name);
        const std::size_t at = out.find(std::string(" ") + name + "=\"" + old_value + '"', root);
        out.replace(at, old_value.size() + std::string(name).size() + 4,
                    std::string(" ") + name + "=\"" + std::to_string(std::stoi(old_value) * scale) + '"');
    }
    return out;
}

// How light a pixel is in grey, as print without colour gives it (0 black, 255 white).
double grey(pixel p) { return 0.299 * p.red + 0.587 * p.green + 0.114 * p.blue; }

// A log's marks tell their status in grey, not by colour alone: the middle
// of a confirmed station's dot is dark, of a station only worked light (a
// ring); an entity's diamond is dark inside where confirmed and light where
// only worked; the cross of an entity still needed is dark in its middle
// and light between its arms. The log's map and the award map, drawn four
// times as large, so that every sample lies well inside a mark.
TEST_F(MapRender, TheMarksOfALogTellTheirStatusInGrey)
{
    const fs::path data = fs::path(SOURCE_DIR) / "tests" / "data";
    write_file(dir / "cty.dat", read_file(data / "country" / "cty.dat"));
    write_file(dir / "cty.csv", read_file(data / "country" / "cty.csv"));
    write_file(dir / "log.adi", read_file(data / "adif" / "worked_and_confirmed.adi"));
    ASSERT_EQ(run({"--import", "log.adi", "--country", "cty.dat", "--map", "log.svg"}).exit_status, 0);
    ASSERT_EQ(run({"--import", "cty.csv", "JO62QM", "--needed", "log.adi", "--map", "award.svg"}).exit_status, 0);
    const testing_support::chart_reading chart = testing_support::read_chart(read_file(dir / "log.svg"));
    const testing_support::chart_reading award = testing_support::read_chart(read_file(dir / "award.svg"));
    constexpr int scale = 4;
    write_file(dir / "log-large.svg", scaled(read_file(dir / "log.svg"), scale));
    write_file(dir / "award-large.svg", scaled(read_file(dir / "award.svg"), scale));
    // Where a mark is dark or light in grey: its middle, and two pixels of
    // the chart along x, inside an entity's diamond.
    const struct {
        const char* classes;
        bool dark_middle, dark_inside;
    } looks[] = {
        {"dot confirmed", true, true},
        {"dot worked", false, false},
        {"dot confirmed entity", true, true},
        {"dot worked entity", false, false},
        {"dot needed entity", true, false},
    };
    constexpr std::size_t kinds = std::size(looks);
    bool chromium_missing = false;
    for (const renderer* with : {&rsvg, &chromium}) {
        SCOPED_TRACE(with->name);
        picture log_picture, award_picture;
        if (!render(*with, dir / "log-large.svg", log_picture) || !render(*with, dir / "award-large.svg", award_picture)) {
            if (with == &rsvg)
                GTEST_SKIP() << "needs rsvg-convert (librsvg2-bin) and pngtopnm (netpbm)";
            chromium_missing = true;
            continue;
        }
        // Each mark alone: another's ink no nearer than two pixels beyond
        // both, and three pixels from the range rings (2500 km apart on these
        // maps to the antipode) and the spokes.
        auto alone = [](const testing_support::chart_reading& on, const testing_support::chart_reading::station_dot& d) {
            for (const auto& other : on.station_dots)
                if (&other != &d &&
                    std::hypot(other.at.x - d.at.x, other.at.y - d.at.y) < other.at.radius + d.at.radius + 2 * units)
                    return false;
            const double ring = 2500 / divaviv::chart::half_circumference_km * divaviv::chart::rim;
            const double dx = d.at.x / units - divaviv::chart::centre.x, dy = d.at.y / units - divaviv::chart::centre.y;
            const double r = std::hypot(dx, dy), off_ring = std::fmod(r, ring);
            const double bearing = std::atan2(dx, -dy), spoke = std::numbers::pi / 6;
            const double off_spoke = r * std::abs(std::sin(bearing - std::round(bearing / spoke) * spoke));
            return std::min(off_ring, ring - off_ring) > 3 && off_spoke > 3;
        };
        std::size_t seen[kinds] = {};
        for (const auto& [shown, p] : {std::pair{&chart, &log_picture}, std::pair{&award, &award_picture}})
        for (const auto& dot : shown->station_dots)
            for (std::size_t k = 0; k < kinds; ++k) {
                if (dot.classes != looks[k].classes || !alone(*shown, dot))
                    continue;
                SCOPED_TRACE(dot.tooltip);
                ++seen[k];
                const double x = dot.at.x / units * scale, y = dot.at.y / units * scale;
                const double middle = grey(p->at(x, y));
                EXPECT_EQ(middle < 128, looks[k].dark_middle) << dot.classes << ": " << middle;
                EXPECT_TRUE(middle < 128 || middle > 200) << middle;
                if (dot.classes.ends_with("entity"))
                    for (double dx : {-2.0, 2.0}) {
                        const double inside = grey(p->at(x + dx * scale, y));
                        EXPECT_EQ(inside < 128, looks[k].dark_inside) << dot.classes << ": " << inside;
                    }
            }
        for (std::size_t k = 0; k < kinds; ++k)
            EXPECT_GT(seen[k], 0u) << looks[k].classes;
    }
    skip_if_missing(chromium_missing);
}

}  // namespace
