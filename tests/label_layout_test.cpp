// SPDX-License-Identifier: MIT
// The map's label layout: no label overlaps another label, a dot, the own
// marker or a leader; leaders cross no label; positions follow the order of
// preference; the result depends on nothing but the input. And the font
// table against a real renderer: rsvg-convert's ink stays inside the boxes.
#include "label_font.h"
#include "label_layout.h"
#include "program_runner.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using divaviv::label_fit;
using divaviv::label_layout_settings;
using divaviv::label_request;
using divaviv::layout_box;
using divaviv::layout_circle;
using divaviv::placed_label;
namespace fs = std::filesystem;

// The map's frame, in its units (tenths of a pixel): a 1000 x 1080 px chart,
// the title over the disc, the own marker in the middle, 9 px labels, dots
// 3.4 px across.
constexpr double font = 90;
constexpr double dot = 17;
constexpr double centre_x = 5000, centre_y = 5800, rim = 4400;

label_layout_settings map_settings()
{
    return {font, dot, 6, {0, 0, 10000, 10800}, {centre_x, centre_y, 60}, {{0, 0, 10000, 800}}};
}

// Stations clustered as a European's list is: a crowd around the own
// station, another in the Caribbean, the rest of the world thinly; tags like
// call sign prefixes. Fixed seeds, no library distributions.
struct station_list {
    std::vector<layout_circle> dots;
    std::vector<std::string> tags;
    std::vector<label_request> requests() const
    {
        std::vector<label_request> r;
        for (std::size_t i = 0; i < tags.size(); ++i)
            r.push_back({dots[i].x, dots[i].y, tags[i]});
        return r;
    }
};

station_list crowded(std::uint64_t seed, int stations, std::size_t labelled)
{
    testing_support::random_bits random(seed);
    auto uniform = [&] { return static_cast<double>(random.next() >> 11) / 9007199254740992.0; };
    auto spread = [&] { return uniform() + uniform() + uniform() - 1.5; };  // roughly normal, sd 0.5
    const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const char* tails[] = {"", "", "", "/c", "/p", "1UN", "0", "2E", "/m", "-J"};
    station_list list;
    for (int i = 0; i < stations; ++i) {
        double x = 0, y = 0;
        unsigned kind = random.below(10);
        if (kind < 4) {  // Europe, 60 px across around the own station
            x = centre_x + 100 + spread() * 500;
            y = centre_y - 150 + spread() * 400;
        } else if (kind < 6) {  // the Caribbean
            x = centre_x - 2300 + spread() * 250;
            y = centre_y + 600 + spread() * 150;
        } else {  // anywhere on the disc
            double a = uniform() * 6.283185307179586, r = std::sqrt(uniform()) * rim;
            x = centre_x + r * std::sin(a);
            y = centre_y - r * std::cos(a);
        }
        list.dots.push_back({x, y, dot});
        if (list.tags.size() < labelled) {
            std::string tag;
            if (random.below(3) == 0)
                tag += static_cast<char>('1' + random.below(9));
            tag += letters[random.below(26)];
            if (random.below(2))
                tag += letters[random.below(26)];
            tag += tails[random.below(10)];
            list.tags.push_back(tag);
        }
    }
    return list;
}

struct leader_line {
    double x1, y1, x2, y2;
};

bool overlap(const layout_box& a, const layout_box& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

double distance_to_box(double x, double y, const layout_box& b)
{
    return std::hypot(std::max({b.left - x, 0.0, x - b.right}), std::max({b.top - y, 0.0, y - b.bottom}));
}

// The shortest distance between a segment and a box, by sampling the
// segment finely: independent of the layout's own clipping.
double distance_to_box(const leader_line& l, const layout_box& b)
{
    double nearest = 1e300;
    for (int i = 0; i <= 400; ++i) {
        double t = i / 400.0;
        nearest = std::min(nearest, distance_to_box(l.x1 + t * (l.x2 - l.x1), l.y1 + t * (l.y2 - l.y1), b));
    }
    return nearest;
}

double distance_to_point(const leader_line& l, double x, double y)
{
    double dx = l.x2 - l.x1, dy = l.y2 - l.y1;
    double t = std::clamp(((x - l.x1) * dx + (y - l.y1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(l.x1 + t * dx - x, l.y1 + t * dy - y);
}

bool properly_cross(const leader_line& a, const leader_line& b)
{
    auto side = [](const leader_line& s, double x, double y) {
        return (s.x2 - s.x1) * (y - s.y1) - (s.y2 - s.y1) * (x - s.x1);
    };
    return side(a, b.x1, b.y1) * side(a, b.x2, b.y2) < 0 && side(b, a.x1, a.y1) * side(b, a.x2, a.y2) < 0;
}

struct tally {
    std::size_t beside = 0, leader = 0, left_out = 0;
};

// Everything a drawn map must hold, checked pair by pair without the
// layout's grid. Leaders are taken from the dot's edge, as drawn above it.
tally expect_clear(const std::vector<layout_circle>& dots, const std::vector<label_request>& labels,
                   const label_layout_settings& settings, const std::vector<placed_label>& placed)
{
    tally count;
    EXPECT_EQ(placed.size(), labels.size());
    std::vector<leader_line> leaders(placed.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const placed_label& p = placed[i];
        const label_request& l = labels[i];
        SCOPED_TRACE(testing::Message() << "label " << i << " \"" << l.text << "\"");
        if (p.fit == label_fit::left_out) {
            ++count.left_out;
            continue;
        }
        // The box is the text's, where it is written, on the step.
        divaviv::label_extent e = divaviv::label_ink_extent(l.text, settings.font_size);
        EXPECT_EQ(p.text_x, std::round(p.text_x));
        EXPECT_EQ(p.text_y, std::round(p.text_y));
        EXPECT_DOUBLE_EQ(p.box.left, p.text_x + e.left);
        EXPECT_DOUBLE_EQ(p.box.right, p.text_x + e.right);
        EXPECT_DOUBLE_EQ(p.box.top, p.text_y - e.above);
        EXPECT_DOUBLE_EQ(p.box.bottom, p.text_y + e.below);
        EXPECT_GE(p.box.left, settings.canvas.left);
        EXPECT_LE(p.box.right, settings.canvas.right);
        EXPECT_GE(p.box.top, settings.canvas.top);
        EXPECT_LE(p.box.bottom, settings.canvas.bottom);
        EXPECT_GE(distance_to_box(settings.marker.x, settings.marker.y, p.box), settings.marker.radius);
        for (const layout_box& r : settings.reserved)
            EXPECT_FALSE(overlap(p.box, r));
        for (const layout_circle& d : dots)
            EXPECT_GE(distance_to_box(d.x, d.y, p.box), d.radius) << "dot at " << d.x << ' ' << d.y;
        for (const label_request& other : labels)
            EXPECT_GE(distance_to_box(other.x, other.y, p.box), settings.dot_radius);
        const double gap = distance_to_box(l.x, l.y, p.box);
        if (p.fit == label_fit::beside) {
            ++count.beside;
            EXPECT_LE(gap, settings.dot_radius + 0.2 * settings.font_size);
        } else {
            ++count.leader;
            double length = std::hypot(p.leader_x - l.x, p.leader_y - l.y);
            EXPECT_GT(length, settings.dot_radius);
            EXPECT_LE(length, settings.dot_radius + 6 * settings.font_size);
            EXPECT_LE(distance_to_box(p.leader_x, p.leader_y, p.box), 1);  // ends at its box, on whole units
            leaders[i] = {l.x + (p.leader_x - l.x) * settings.dot_radius / length,
                          l.y + (p.leader_y - l.y) * settings.dot_radius / length, p.leader_x, p.leader_y};
            EXPECT_GE(distance_to_point(leaders[i], settings.marker.x, settings.marker.y),
                      settings.marker.radius + settings.leader_width / 2);
            for (const layout_box& r : settings.reserved)
                EXPECT_GE(distance_to_box(leaders[i], r), settings.leader_width / 2 - 1e-9);
        }
    }
    const double half_leader = settings.leader_width / 2;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (placed[i].fit == label_fit::left_out)
            continue;
        for (std::size_t j = 0; j < placed.size(); ++j) {
            if (j == i || placed[j].fit == label_fit::left_out)
                continue;
            if (j > i) {
                EXPECT_FALSE(overlap(placed[i].box, placed[j].box)) << "labels " << i << " and " << j;
            }
            if (placed[j].fit == label_fit::leader) {
                // Leaders of labels placed before 0.1 unit of rounding may slip.
                EXPECT_GE(distance_to_box(leaders[j], placed[i].box), half_leader - 0.1)
                    << "leader of " << j << " over label " << i;
                if (placed[i].fit == label_fit::leader && j > i) {
                    EXPECT_FALSE(properly_cross(leaders[i], leaders[j])) << "leaders " << i << " and " << j;
                }
            }
        }
    }
    return count;
}

std::string serialised(const std::vector<placed_label>& placed)
{
    std::ostringstream out;
    out.precision(17);
    for (const placed_label& p : placed)
        out << static_cast<int>(p.fit) << ' ' << p.text_x << ' ' << p.text_y << ' ' << p.box.left << ' ' << p.box.top
            << ' ' << p.box.right << ' ' << p.box.bottom << ' ' << p.leader_x << ' ' << p.leader_y << '\n';
    return out.str();
}

TEST(LabelLayout, CrowdedListsKeepEveryLabelClearAndUseEveryKindOfFit)
{
    struct crowd {
        std::uint64_t seed;
        int stations;
        std::size_t labelled;
    };
    for (const crowd& c : {crowd{1, 1000, 1000}, crowd{2, 3000, 1000}, crowd{3, 6000, 1000}, crowd{4, 400, 346}}) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", " << c.stations << " stations");
        station_list list = crowded(c.seed, c.stations, c.labelled);
        const label_layout_settings settings = map_settings();
        auto requests = list.requests();
        auto placed = divaviv::place_labels(list.dots, requests, settings);
        tally count = expect_clear(list.dots, requests, settings, placed);
        std::cout << "  " << c.stations << " dots, " << c.labelled << " labels: " << count.beside << " beside, "
                  << count.leader << " on a leader, " << count.left_out << " left out\n";
        EXPECT_GT(count.beside, 0u);
        EXPECT_GT(count.leader, 0u);
        EXPECT_GT(count.left_out, 0u);
    }
}

TEST(LabelLayout, DependsOnNothingButTheInput)
{
    station_list list = crowded(2, 3000, 1000);
    const label_layout_settings settings = map_settings();
    const std::string first = serialised(divaviv::place_labels(list.dots, list.requests(), settings));
    // The same again, from copies elsewhere in memory.
    station_list copy = list;
    const label_layout_settings settings_copy = settings;
    EXPECT_EQ(first, serialised(divaviv::place_labels(copy.dots, copy.requests(), settings_copy)));
    // The dots are obstacles only: their order does not count.
    std::reverse(copy.dots.begin(), copy.dots.end());
    testing_support::random_bits random(9);
    for (std::size_t i = copy.dots.size() - 1; i > 0; --i)
        std::swap(copy.dots[i], copy.dots[random.below(static_cast<unsigned>(i + 1))]);
    station_list reordered = list;
    reordered.dots = copy.dots;
    std::vector<label_request> requests = list.requests();  // at the original places
    EXPECT_EQ(first, serialised(divaviv::place_labels(reordered.dots, requests, settings)));
}

// One station in the open, with the sides around it blocked one after the
// other: the label takes the first free position of the order right, above
// right, left, above left, below right, below left, above, below.
TEST(LabelLayout, TakesTheFirstFreePositionBesideItsDot)
{
    const double x = 3000, y = 3000;
    const std::string tag = "DL";
    const auto e = divaviv::label_ink_extent(tag, font);
    const double w = e.right - e.left, h = e.above + e.below;
    // A small box in the middle of each position blocks it and no other.
    const double reach = dot + 0.12 * font, d = reach * 0.7071;
    struct side {
        const char* name;
        double cx, cy;  // the middle of the label's box there
        int sx, sy;     // where the box must lie: -1 left of / above the dot, 1 right of / below, 0 across it
    };
    const side sides[] = {
        {"right", x + reach + w / 2, y, 1, 0},
        {"above right", x + d + w / 2, y - d - h / 2, 1, -1},
        {"left", x - reach - w / 2, y, -1, 0},
        {"above left", x - d - w / 2, y - d - h / 2, -1, -1},
        {"below right", x + d + w / 2, y + d + h / 2, 1, 1},
        {"below left", x - d - w / 2, y + d + h / 2, -1, 1},
        {"above", x, y - reach - h / 2, 0, -1},
        {"below", x, y + reach + h / 2, 0, 1},
    };
    label_layout_settings settings = map_settings();
    settings.reserved.clear();
    const std::vector<label_request> labels{{x, y, tag}};
    for (const side& s : sides) {
        SCOPED_TRACE(s.name);
        auto placed = divaviv::place_labels({}, labels, settings);
        ASSERT_EQ(placed.size(), 1u);
        expect_clear({}, labels, settings, placed);
        const layout_box& b = placed[0].box;
        EXPECT_EQ(placed[0].fit, label_fit::beside);
        EXPECT_NEAR(b.right - b.left, w, 1e-9);
        EXPECT_NEAR(b.bottom - b.top, h, 1e-9);
        if (s.sx == 0)
            EXPECT_NEAR((b.left + b.right) / 2, x, 1);
        else
            EXPECT_TRUE(s.sx < 0 ? b.right < x - dot : b.left > x + dot);
        if (s.sy == 0)
            EXPECT_NEAR((b.top + b.bottom) / 2, y, 1);
        else
            EXPECT_TRUE(s.sy < 0 ? b.bottom < y : b.top > y);
        EXPECT_NEAR((b.left + b.right) / 2, s.cx, 1);
        EXPECT_NEAR((b.top + b.bottom) / 2, s.cy, 1);
        settings.reserved.push_back({s.cx - 2, s.cy - 2, s.cx + 2, s.cy + 2});
    }
    // All eight blocked: a leader, out beyond them.
    auto placed = divaviv::place_labels({}, labels, settings);
    EXPECT_EQ(placed[0].fit, label_fit::leader);
    expect_clear({}, labels, settings, placed);
}

TEST(LabelLayout, GoesOutOnALeaderBetweenDotsAndLeavesOutWhereThereIsNoRoom)
{
    const double x = 3000, y = 3000;
    const std::vector<label_request> labels{{x, y, "VP2E"}};
    label_layout_settings settings = map_settings();
    settings.reserved.clear();
    // A ring of dots close round the station, with gaps a leader fits through.
    std::vector<layout_circle> ring;
    for (int i = 0; i < 8; ++i)
        ring.push_back({x + 60 * std::cos(i * 0.7853981633974483), y + 60 * std::sin(i * 0.7853981633974483), dot});
    auto placed = divaviv::place_labels(ring, labels, settings);
    EXPECT_EQ(placed[0].fit, label_fit::leader);
    expect_clear(ring, labels, settings, placed);
    leader_line leader{x, y, placed[0].leader_x, placed[0].leader_y};
    for (const layout_circle& d : ring)
        EXPECT_GE(distance_to_point(leader, d.x, d.y), dot + settings.leader_width / 2);

    // So dense a ring that every way out passes over a dot: still a leader.
    std::vector<layout_circle> wall;
    for (int i = 0; i < 40; ++i)
        wall.push_back({x + 60 * std::cos(i * 0.15707963267948966), y + 60 * std::sin(i * 0.15707963267948966), dot});
    placed = divaviv::place_labels(wall, labels, settings);
    EXPECT_EQ(placed[0].fit, label_fit::leader);
    expect_clear(wall, labels, settings, placed);

    // Boxes all round, a leader's reach away: left out, every number 0.
    settings.reserved = {{x - 1000, y - 1000, x + 1000, y - 40}, {x - 1000, y + 40, x + 1000, y + 1000},
                         {x - 1000, y - 40, x - 40, y + 40}, {x + 40, y - 40, x + 1000, y + 40}};
    placed = divaviv::place_labels({}, labels, settings);
    EXPECT_EQ(placed[0].fit, label_fit::left_out);
    EXPECT_EQ(serialised(placed), "2 0 0 0 0 0 0 0 0\n");
    // Nor may a leader cross one to the room beyond.
    settings.reserved = {{x - 200, y - 200, x + 200, y - 40}, {x - 200, y + 40, x + 200, y + 200},
                         {x - 200, y - 40, x - 40, y + 40}, {x + 40, y - 40, x + 200, y + 40}};
    placed = divaviv::place_labels({}, labels, settings);
    EXPECT_EQ(placed[0].fit, label_fit::left_out);
}

TEST(LabelLayout, KeepsOffTheMarkerTheCanvasEdgeAndTheReservedBoxes)
{
    label_layout_settings settings = map_settings();
    // Stations right beside the marker, at the canvas's corners, beside a reserved box.
    const layout_box reserved{6700, 6700, 7300, 7300};
    settings.reserved.push_back(reserved);
    const std::vector<label_request> labels{
        {centre_x - 80, centre_y, "OK"},  {centre_x, centre_y - 75, "OE"}, {centre_x + 70, centre_y + 30, "HB"},
        {9990, 10790, "ZL"},              {10, 10790, "VK9X"},             {9990, 900, "JA"},
        {7000, 6680, "FR/j"},
    };
    auto placed = divaviv::place_labels({}, labels, settings);
    expect_clear({}, labels, settings, placed);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(labels[i].text);
        EXPECT_NE(placed[i].fit, label_fit::left_out);
    }
    // A station in the middle of a reserved box: nowhere within reach.
    EXPECT_EQ(divaviv::place_labels({}, {{7000, 7000, "FR/g"}}, settings)[0].fit, label_fit::left_out);
    // A canvas too small for any label.
    settings.canvas = {2900, 2900, 3100, 3100};
    placed = divaviv::place_labels({}, {{3000, 3000, "WWWWWW"}}, settings);
    EXPECT_EQ(placed[0].fit, label_fit::left_out);
}

TEST(LabelLayout, PlacesInTheOrderGiven)
{
    // Two stations at one place: the first gets the place to the right.
    label_layout_settings settings = map_settings();
    const std::vector<label_request> f_first{{3000, 3000, "F"}, {3000, 3000, "GG"}};
    const std::vector<label_request> g_first{{3000, 3000, "GG"}, {3000, 3000, "F"}};
    auto a = divaviv::place_labels({}, f_first, settings);
    auto b = divaviv::place_labels({}, g_first, settings);
    expect_clear({}, f_first, settings, a);
    expect_clear({}, g_first, settings, b);
    EXPECT_NEAR(a[0].box.left, 3000 + dot + 0.12 * font, 1);  // each in turn to the right
    EXPECT_NEAR(b[0].box.left, 3000 + dot + 0.12 * font, 1);
    EXPECT_LT(a[1].box.right, 3000);  // the other on the left (above right would touch the first)
    EXPECT_LT(b[1].box.right, 3000);
}

TEST(LabelLayout, AnInputWithoutSenseGivesNoLabelsAndNoFault)
{
    label_layout_settings settings = map_settings();
    const std::vector<label_request> labels{{3000, 3000, "DL"}, {std::nan(""), 3000, "F"}, {1e300, -1e300, "G"}};
    auto placed = divaviv::place_labels({{std::nan(""), std::nan(""), dot}, {HUGE_VAL, 0, dot}}, labels, settings);
    EXPECT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].fit, label_fit::beside);
    EXPECT_EQ(placed[2].fit, label_fit::left_out);
    // A dot nowhere blocks nothing, not even in the corner where a grid would file it.
    settings.reserved.clear();
    const std::vector<label_request> corner{{30, 60, "DL"}};
    EXPECT_EQ(serialised(divaviv::place_labels({{std::nan(""), std::nan(""), dot}}, corner, settings)),
              serialised(divaviv::place_labels({}, corner, settings)));
    for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
        settings.font_size = bad;
        for (const placed_label& p : divaviv::place_labels({}, labels, settings))
            EXPECT_EQ(p.fit, label_fit::left_out);
    }
    settings = map_settings();
    settings.canvas = {std::nan(""), 0, HUGE_VAL, 1e308};
    EXPECT_EQ(divaviv::place_labels({}, labels, settings).size(), 3u);
    EXPECT_TRUE(divaviv::place_labels({}, {}, settings).empty());
}

TEST(LabelFont, MeasuresTheWiderOfBothFacesWithKerningThatWidens)
{
    using divaviv::label_typeface;
    // Font units (2048 an em) of DejaVu Sans: A 1401, W 2025, J 604, '?' 1087,
    // the pair AA kerned 57 apart; of Liberation Sans: A 1366, W 1933, J 1024,
    // '?' 1139, no pair kerned apart.
    struct width_case {
        const char* text;
        double dejavu, liberation;
    };
    const width_case cases[] = {
        {"", 0, 0},
        {"A", 1401, 1366},
        {"WA", 2025 + 1401, 1933 + 1366},
        {"AA", 1401 + 57 + 1401, 2 * 1366},
        {"JJ", 2 * 604, 2 * 1024},
        {"\xC4" "A", 1087 + 1401, 1139 + 1366},  // any byte outside printable ASCII is drawn as '?'
        {"\x7F", 1087, 1139},
    };
    for (const width_case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(divaviv::label_text_width(c.text, 2048, label_typeface::dejavu_sans), c.dejavu);
        EXPECT_DOUBLE_EQ(divaviv::label_text_width(c.text, 2048, label_typeface::liberation_sans), c.liberation);
        EXPECT_DOUBLE_EQ(divaviv::label_text_width(c.text, 2048), std::max(c.dejavu, c.liberation));
    }
    EXPECT_DOUBLE_EQ(divaviv::label_text_width("AW", 90), (1401 + 2025) * 90 / 2048.0);
    EXPECT_DOUBLE_EQ(divaviv::label_font_ascent(), 1901 / 2048.0);
    EXPECT_DOUBLE_EQ(divaviv::label_font_descent(), 483 / 2048.0);

    // Ink: 'A' from 16 to 1384, 0 to 1493 in DejaVu Sans, from 4 to 1362,
    // 0 to 1409 in Liberation Sans: the union, with the margin round it.
    const double m = divaviv::label_ink_margin * 2048;
    auto a = divaviv::label_ink_extent("A", 2048);
    EXPECT_DOUBLE_EQ(a.left, 4 - m);
    EXPECT_DOUBLE_EQ(a.right, 1384 + m);
    EXPECT_DOUBLE_EQ(a.above, 1493 + m);
    EXPECT_DOUBLE_EQ(a.below, m);
    // "AJ": J starts at 1401 or 1366 and reaches to 1401 + 403 or 1366 + 872.
    auto aj = divaviv::label_ink_extent("AJ", 2048);
    EXPECT_DOUBLE_EQ(aj.right, 1366 + 872 + m);
    EXPECT_DOUBLE_EQ(aj.below, 410 + m);
    // 'j' reaches back over the start and down.
    auto j = divaviv::label_ink_extent("j", 2048);
    EXPECT_DOUBLE_EQ(j.left, -50 - m);
    EXPECT_DOUBLE_EQ(j.below, 426 + m);
    auto blank = divaviv::label_ink_extent("  ", 2048);
    EXPECT_DOUBLE_EQ(blank.right - blank.left, 2 * m);
}

// rsvg-convert's picture, read through pngtopnm: a grey level per pixel.
struct picture {
    int width = 0, height = 0;
    std::string rgb;
    int darkness(int x, int y) const
    {
        const auto row = static_cast<std::size_t>(y), column = static_cast<std::size_t>(x);
        const std::size_t i = 3 * (row * static_cast<std::size_t>(width) + column);
        auto c = [&](std::size_t k) { return static_cast<int>(static_cast<unsigned char>(rgb[i + k])); };
        return 255 - std::min({c(0), c(1), c(2)});
    }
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

// Draws `svg` (of the size given) into `out`; false where the renderer or
// pngtopnm is missing.
bool render(const renderer& with, const std::string& svg, int width, int height, const std::string& name,
            const fs::path& directory, picture& out)
{
    const std::string program = testing_support::find_on_path(with.name);
    const std::string pnm = testing_support::find_on_path("pngtopnm");
    if (program.empty() || pnm.empty())
        return false;
    const std::string base = name + '-' + with.name;
    testing_support::write_file(directory / (base + ".svg"), svg);
    std::vector<std::string> arguments{base + ".svg", "-o", base + ".png"};
    if (&with == &chromium) {
        // No network to reach, nothing to update; its sandbox refuses to start as root only.
        arguments = {"--headless", "--disable-gpu", "--hide-scrollbars", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--user-data-dir=" + (directory / "chromium-profile").string(),
                     "--screenshot=" + (directory / (base + ".png")).string(),
                     "--window-size=" + std::to_string(width) + ',' + std::to_string(height),
                     "file://" + (directory / (base + ".svg")).string()};
        if (::geteuid() == 0)
            arguments.insert(arguments.begin() + 1, "--no-sandbox");
    }
    auto png = testing_support::run_program(program, arguments, directory);
    EXPECT_EQ(png.exit_status, 0) << png.errors;
    auto ppm = testing_support::run_program(pnm, {base + ".png"}, directory);
    EXPECT_EQ(ppm.exit_status, 0) << ppm.errors;
    std::istringstream in(ppm.output);
    std::string magic;
    int max = 0;
    in >> magic >> out.width >> out.height >> max;
    in.get();
    out.rgb = ppm.output.substr(static_cast<std::size_t>(in.tellg()));
    EXPECT_EQ(magic, "P6");
    EXPECT_EQ(out.width, width);
    EXPECT_EQ(out.height, height);
    EXPECT_EQ(out.rgb.size(), static_cast<std::size_t>(3 * out.width * out.height));
    if (const char* keep = std::getenv("LABEL_LAYOUT_PICTURES"))
        for (const char* kind : {".svg", ".png"})
            fs::copy_file(directory / (base + kind), fs::path(keep) / (base + kind),
                          fs::copy_options::overwrite_existing);
    return out.width == width && out.height == height;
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
           std::to_string(width * 10) + ' ' + std::to_string(height * 10) +
           "\" font-family=\"sans-serif\">\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
}

std::string number(double v) { return std::to_string(std::lround(v)); }

// The ink of texts as rsvg-convert (and Chromium, where it is installed)
// draws them at the map's size and scale is the ink the table measures for
// its face, to the pixel.
TEST(LabelFont, ARendererDrawsTheInkInsideTheBoxes)
{
    // Capitals, descenders, pairs kerned apart (AA, LA, -J), letters that
    // reach back (j) or form ligatures (fi, fl).
    const std::vector<std::string> texts{"WWWWWWWW", "MMM", "4U1UN", "3D2/c", "VP2E", "jjjj",  "A-J-J-J", "AAAAAA",
                                         "LALALA",   "@@@", "___",   "|{}",   "yg",   "KH0/m", "%&#$",    "iiiiiiii",
                                         "fififl",   "~`^", "0123456789", "Tyg"};
    const std::string kerned_closer = "Tyg";  // the box is wider than its ink by the kerning
    const double x = 205;  // tenths of a pixel, so neither baseline nor start lies on a pixel edge
    std::string svg = svg_head(200, 30 * static_cast<int>(texts.size()));
    svg += "<g fill=\"#000000\" font-size=\"90\">\n";
    for (std::size_t i = 0; i < texts.size(); ++i)
        svg += "<text x=\"" + number(x) + "\" y=\"" + number(300.0 * static_cast<double>(i) + 203) + "\">" +
               xml_text(texts[i]) + "</text>\n";
    svg += "</g>\n</svg>\n";
    testing_support::scratch_directory dir;
    for (const renderer* with : {&rsvg, &chromium}) {
        SCOPED_TRACE(with->name);
        picture p;
        if (!render(*with, svg, 200, 30 * static_cast<int>(texts.size()), "texts", dir.path(), p)) {
            if (with == &rsvg)
                GTEST_SKIP() << "needs rsvg-convert (librsvg2-bin) and pngtopnm (netpbm)";
            continue;  // Chromium: only where it is installed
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
}

// A crowded layout drawn as the map draws it, by rsvg-convert and (where it
// is installed) Chromium: every pixel of label ink lies in its own label's
// box, so no two labels touch on screen, and none covers a dot or the
// marker. (LABEL_LAYOUT_PICTURES=DIR keeps the pictures.)
TEST(LabelLayout, ARendererKeepsTheLabelsApart)
{
    station_list list = crowded(2, 3000, 1000);
    const label_layout_settings settings = map_settings();
    const auto requests = list.requests();
    const auto placed = divaviv::place_labels(list.dots, requests, settings);
    std::string svg = svg_head(1000, 1080);
    svg += "<circle cx=\"5000\" cy=\"5800\" r=\"4400\" fill=\"none\" stroke=\"#6d8296\" stroke-width=\"5\"/>\n";
    svg += "<g stroke=\"#2e86c1\" stroke-width=\"6\">\n";
    for (std::size_t i = 0; i < placed.size(); ++i)
        if (placed[i].fit == label_fit::leader)
            svg += "<line x1=\"" + number(requests[i].x) + "\" y1=\"" + number(requests[i].y) + "\" x2=\"" +
                   number(placed[i].leader_x) + "\" y2=\"" + number(placed[i].leader_y) + "\"/>\n";
    svg += "</g>\n<g fill=\"#c0392b\">\n";
    for (const layout_circle& d : list.dots)
        svg += "<circle cx=\"" + number(d.x) + "\" cy=\"" + number(d.y) + "\" r=\"17\"/>\n";
    svg += "</g>\n<circle cx=\"5000\" cy=\"5800\" r=\"50\" fill=\"#ffffff\" stroke=\"#000000\" stroke-width=\"20\"/>\n";
    std::string labelled = svg + "<g fill=\"#000000\" font-size=\"90\">\n";
    for (std::size_t i = 0; i < placed.size(); ++i)
        if (placed[i].fit != label_fit::left_out)
            labelled += "<text x=\"" + number(placed[i].text_x) + "\" y=\"" + number(placed[i].text_y) + "\">" +
                        xml_text(requests[i].text) + "</text>\n";
    labelled += "</g>\n</svg>\n";
    svg += "</svg>\n";
    // What the labels change is their ink.
    testing_support::scratch_directory dir;
    for (const renderer* with : {&rsvg, &chromium}) {
        SCOPED_TRACE(with->name);
        picture p, unlabelled;
        if (!render(*with, labelled, 1000, 1080, "crowded", dir.path(), p) ||
            !render(*with, svg, 1000, 1080, "unlabelled", dir.path(), unlabelled)) {
            if (with == &rsvg)
                GTEST_SKIP() << "needs rsvg-convert (librsvg2-bin) and pngtopnm (netpbm)";
            continue;  // Chromium: only where it is installed
        }
        // The pixels each label's ink may touch: those its box less the margin
        // reaches into, or for Chromium less what is left of the margin once the
        // glyphs are on whole pixels. Margins and spacing keep these apart by
        // more than a pixel, so no pixel is any two labels'.
        const double m = divaviv::label_ink_margin * font - 10 * with->stray;
        std::vector<int> owner(static_cast<std::size_t>(p.width * p.height), -1);
        for (std::size_t i = 0; i < placed.size(); ++i) {
            if (placed[i].fit == label_fit::left_out)
                continue;
            const layout_box& b = placed[i].box;
            const int top = static_cast<int>(std::floor((b.top + m) / 10));
            const int left = static_cast<int>(std::floor((b.left + m) / 10));
            for (int row = top; row < std::ceil((b.bottom - m) / 10); ++row)
                for (int column = left; column < std::ceil((b.right - m) / 10); ++column) {
                    int& o = owner[static_cast<std::size_t>(row * p.width + column)];
                    EXPECT_EQ(o, -1) << "labels " << o << " and " << i << " share pixel " << column << ' ' << row;
                    o = static_cast<int>(i);
                }
        }
        std::size_t stray = 0, inked = 0;
        std::vector<bool> ink(owner.size());
        for (std::size_t i = 0; i < owner.size(); ++i) {
            if (p.rgb.compare(3 * i, 3, unlabelled.rgb, 3 * i, 3) == 0)
                continue;
            ink[i] = true;
            ++inked;
            if (owner[i] < 0 && ++stray <= 10)
                ADD_FAILURE() << "label ink outside every box at pixel " << i % 1000 << ' ' << i / 1000;
        }
        EXPECT_EQ(stray, 0u);
        EXPECT_GT(inked, 5000u);
        // No ink inside a dot, nor on the marker.
        std::vector<layout_circle> round = list.dots;
        round.push_back({centre_x, centre_y, 60});
        for (const layout_circle& d : round)
            for (int row = static_cast<int>(d.y / 10) - 3; row <= static_cast<int>(d.y / 10) + 3; ++row)
                for (int column = static_cast<int>(d.x / 10) - 3; column <= static_cast<int>(d.x / 10) + 3; ++column)
                    if (std::hypot(column * 10 + 5 - d.x, row * 10 + 5 - d.y) < d.radius - 7) {
                        EXPECT_FALSE(ink[static_cast<std::size_t>(row * 1000 + column)])
                            << "ink on the dot at " << d.x << ' ' << d.y;
                    }
    }
}

}  // namespace
