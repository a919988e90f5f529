// SPDX-License-Identifier: MIT
// The map's label layout: no label overlaps another label, a dot, the own
// marker or a leader, and it keeps further from other stations' dots than
// from its own; leaders cross no label; positions follow the order of
// preference; the result depends on nothing but the input, the same on
// every machine.
#include "label_font.h"
#include "label_layout.h"
#include "label_layout_check.h"
#include "map_chart.h"
#include "station_map.h"
#include "station_marks.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using divaviv::label_fit;
using divaviv::label_layout_settings;
using divaviv::label_request;
using divaviv::layout_box;
using divaviv::layout_circle;
using divaviv::placed_label;
using divaviv::chart::units;

// A frame like the map's, in its units (tenths of a pixel): the page with a
// band kept clear at its top, the own marker in the middle of the disc, 9 px
// labels, dots 3.4 px across.
constexpr double font = 90;
constexpr double dot = 17;
constexpr double centre_x = divaviv::chart::centre.x * units, centre_y = divaviv::chart::centre.y * units;
constexpr double rim = divaviv::chart::rim * units;
constexpr double page_width = divaviv::chart::width * units, page_height = divaviv::chart::height * units;

label_layout_settings map_settings()
{
    return {font, dot, 6, {0, 0, page_width, page_height}, {centre_x, centre_y, 60}, {{0, 0, page_width, 800}}};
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

// `radii`: the sizes of the dots, taken in turn (a log's map has marks of
// several).
station_list crowded(std::uint64_t seed, int stations, std::size_t labelled, const std::vector<double>& radii = {dot})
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
        if (kind < 4) {  // Europe, some 100 px across around the own station
            x = centre_x + 100 + spread() * 500;
            y = centre_y - 150 + spread() * 400;
        } else if (kind < 6) {  // the Caribbean
            x = centre_x - 2300 + spread() * 250;
            y = centre_y + 600 + spread() * 150;
        } else {  // anywhere on the disc, evenly: no library's sine in the input
            do {
                x = (2 * uniform() - 1) * rim;
                y = (2 * uniform() - 1) * rim;
            } while (x * x + y * y > rim * rim);
            x += centre_x;
            y += centre_y;
        }
        list.dots.push_back({x, y, radii[static_cast<std::size_t>(i) % radii.size()]});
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

using testing_support::layout_rules::distance_to_box;
using testing_support::layout_rules::distance_to_point;
using leader_line = testing_support::layout_rules::line;

// Every rule of a drawn map (label_layout_check.h), each broken one a failure.
testing_support::layout_check expect_clear(const std::vector<layout_circle>& dots,
                                           const std::vector<label_request>& labels,
                                           const label_layout_settings& settings,
                                           const std::vector<placed_label>& placed)
{
    testing_support::layout_check check = testing_support::check_layout(dots, labels, settings, placed);
    for (std::size_t i = 0; i < check.faults.size() && i < 10; ++i)
        ADD_FAILURE() << check.faults[i];
    EXPECT_TRUE(check.faults.empty()) << check.faults.size() << " faults";
    return check;
}

// A label placed by hand: its text starting at (x, y), its box the ink's.
placed_label at_text(label_fit fit, double x, double y, const divaviv::label_extent& e)
{
    return {fit, x, y, {x + e.left, y - e.above, x + e.right, y + e.below}, 0, 0};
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
        testing_support::layout_check count = expect_clear(list.dots, requests, settings, placed);
        std::cout << "  " << c.stations << " dots, " << c.labelled << " labels: " << count.beside << " beside, "
                  << count.leader << " on a leader, " << count.left_out << " left out\n";
        EXPECT_GT(count.beside, 0u);
        EXPECT_GT(count.leader, 0u);
        EXPECT_GT(count.left_out, 0u);
    }
}

// The most stations a map labels, with marks of every size a log's map
// draws, each label kept as far from its own as the largest needs.
TEST(LabelLayout, AMapOfTheMostStationsWithEveryKindOfMarkKeepsEveryRule)
{
    std::vector<double> radii;
    for (std::size_t k = 0; k < divaviv::mark_kinds; ++k)
        radii.push_back(divaviv::mark_radius(static_cast<divaviv::mark_kind>(k)) * units);
    const int most = static_cast<int>(divaviv::station_map::most_labels);
    station_list list = crowded(5, most, static_cast<std::size_t>(most), radii);
    label_layout_settings settings = map_settings();
    settings.dot_radius = *std::max_element(radii.begin(), radii.end());
    const auto requests = list.requests();
    const auto placed = divaviv::place_labels(list.dots, requests, settings);
    const testing_support::layout_check count = expect_clear(list.dots, requests, settings, placed);
    std::cout << "  " << most << " dots and labels: " << count.beside << " beside, " << count.leader
              << " on a leader, " << count.left_out << " left out\n";
    EXPECT_GT(count.beside, 100u);
    EXPECT_GT(count.leader, 100u);
}

// The placements' bits, folded (FNV-1a): what every machine must agree on.
std::uint64_t digest(const std::vector<placed_label>& placed)
{
    std::uint64_t hash = 14695981039346656037u;
    auto fold = [&hash](double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 8; ++i)
            hash = (hash ^ (bits >> (8 * i) & 0xFF)) * 1099511628211u;
    };
    for (const placed_label& p : placed) {
        fold(static_cast<double>(p.fit));
        for (double v : {p.text_x, p.text_y, p.box.left, p.box.top, p.box.right, p.box.bottom, p.leader_x, p.leader_y})
            fold(v);
    }
    return hash;
}

// The same placements from every compiler and platform (the unit tests run
// under wine for Windows too): the layout uses no library function whose
// last bit may differ.
TEST(LabelLayout, IsTheSameOnEveryMachine)
{
    station_list list = crowded(2, 3000, 1000);
    const auto placed = divaviv::place_labels(list.dots, list.requests(), map_settings());
    EXPECT_EQ(digest(placed), 18140350208304548148u) << serialised(placed).substr(0, 2000);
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
    // A ring of dots round the station, with gaps a leader fits through.
    std::vector<layout_circle> ring;
    for (int i = 0; i < 8; ++i)
        ring.push_back({x + 100 * std::cos(i * 0.7853981633974483), y + 100 * std::sin(i * 0.7853981633974483), dot});
    auto placed = divaviv::place_labels(ring, labels, settings);
    EXPECT_EQ(placed[0].fit, label_fit::leader);
    expect_clear(ring, labels, settings, placed);
    leader_line leader{x, y, placed[0].leader_x, placed[0].leader_y};
    for (const layout_circle& d : ring)
        EXPECT_GE(distance_to_point(leader, d.x, d.y), dot + settings.leader_width / 2);

    // So dense a ring that every way out passes over a dot or too near one:
    // left out, rather than a leader that could be followed to another dot.
    for (int count : {40, 16}) {
        SCOPED_TRACE(count);
        std::vector<layout_circle> wall;
        for (int i = 0; i < count; ++i)
            wall.push_back({x + 60 * std::cos(i * 6.283185307179586 / count),
                            y + 60 * std::sin(i * 6.283185307179586 / count), dot});
        placed = divaviv::place_labels(wall, labels, settings);
        EXPECT_EQ(placed[0].fit, label_fit::left_out);
    }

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
        {page_width - 10, page_height - 10, "ZL"}, {10, page_height - 10, "VK9X"}, {page_width - 10, 900, "JA"},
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

// A label keeps a quarter em from another station's dot: where one lies
// just beside the place to the right, the label goes to the next place.
TEST(LabelLayout, KeepsClearOfOtherStationsDots)
{
    const double x = 3000, y = 3000;
    const std::vector<label_request> labels{{x, y, "DL"}};
    label_layout_settings settings = map_settings();
    const auto free = divaviv::place_labels({}, labels, settings);
    ASSERT_EQ(free[0].fit, label_fit::beside);
    const layout_box right = free[0].box;
    for (double gap : {5.0, 15.0}) {
        SCOPED_TRACE(gap);
        // A dot that many units beyond the box's right end, on its middle line.
        const std::vector<layout_circle> dots{{right.right + gap + dot, (right.top + right.bottom) / 2, dot}};
        const auto placed = divaviv::place_labels(dots, labels, settings);
        expect_clear(dots, labels, settings, placed);
        EXPECT_NE(placed[0].box.left, right.left);
    }
    // The station's own dot, or one it shares a place with, is no obstacle.
    const std::vector<layout_circle> own{{x, y, dot}, {x + 3, y, dot}};
    EXPECT_EQ(serialised(divaviv::place_labels(own, labels, settings)), serialised(free));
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

// The rule checker holds the layout to the gaps its header promises, in ems:
// two labels 0.3 em apart across or 0.12 em up and down, a label a quarter
// em beyond another station's dot, a leader's ink 0.12 em from another
// station's dot. Hand-made placements a whole unit either side of each gap,
// at 100 units to the em: on it is clear, a unit short is a fault, so that a
// layout that keeps less is caught.
TEST(LayoutRuleCheck, FindsWhatComesCloserThanThePromisedGaps)
{
    constexpr double em = 100;
    const label_layout_settings settings{em, dot, 6, {0, 0, 10000, 10000}, {9000, 9000, 60}, {}};
    const std::string tag = "DL";
    const auto e = divaviv::label_ink_extent(tag, em);
    const double width = e.right - e.left, height = e.above + e.below;
    // "DL" beside its station, to the right.
    const placed_label first =
        at_text(label_fit::beside, 1030, 1000 + std::round((e.above - e.below) / 2), e);
    const label_request first_station{1000, 1000, tag};
    // Another "DL" whose text starts (dx, dy) from the first's, with its
    // station to its right.
    auto neighbour = [&](double dx, double dy) {
        const placed_label p = at_text(label_fit::beside, first.text_x + dx, first.text_y + dy, e);
        return std::pair{p, label_request{p.box.right + 30, (p.box.top + p.box.bottom) / 2, tag}};
    };
    // The least whole step that leaves `gap` between two boxes `size` long.
    auto step = [](double size, double gap) { return std::ceil(size + gap); };
    const struct {
        const char* what;
        double dx, dy;
        const char* fault;  // or nullptr
    } pairs[] = {
        {"side by side, the spacing apart", step(width, 30), 0, nullptr},
        {"side by side, a unit short", step(width, 30) - 1, 0, "label 0: too near label 1"},
        {"one under the other, the spacing apart", 0, step(height, 12), nullptr},
        {"one under the other, a unit short", 0, step(height, 12) - 1, "label 0: too near label 1"},
        {"close across, apart up and down", 10, step(height, 12), nullptr},
        {"touching", step(width, 0), 0, "label 0: too near label 1"},
        {"overlapping", std::round(width / 2), 0, "label 0: overlaps label 1"},
    };
    for (const auto& c : pairs) {
        SCOPED_TRACE(c.what);
        const auto [second, second_station] = neighbour(c.dx, c.dy);
        const std::vector<label_request> labels{first_station, second_station};
        const auto check = testing_support::check_layout({}, labels, settings, {first, second});
        EXPECT_EQ(check.faults, c.fault ? std::vector<std::string>{c.fault} : std::vector<std::string>{});
    }
    // A dot of another station on the label's middle line to its right, its
    // edge a quarter em from the box, and a unit nearer.
    const std::vector<label_request> alone{first_station};
    const double middle = (first.box.top + first.box.bottom) / 2;
    for (const auto& [gap, faults] : {std::pair{25.0, 0u}, std::pair{24.0, 1u}}) {
        SCOPED_TRACE(gap);
        const std::vector<layout_circle> dots{{first.box.right + gap + dot, middle, dot}};
        const auto check = testing_support::check_layout(dots, alone, settings, {first});
        ASSERT_EQ(check.faults.size(), faults);
        if (faults) {
            EXPECT_TRUE(check.faults[0].starts_with("label 0: too near the dot at ")) << check.faults[0];
        }
    }
    // A leader four ems out to the right, and another station's dot over its
    // middle, 0.12 em beyond the leader's ink, and a unit nearer.
    placed_label out = at_text(label_fit::leader, std::round(1400 - e.left), first.text_y + 2000, e);
    out.leader_x = out.box.left;
    out.leader_y = 3000;
    const std::vector<label_request> far{{1000, 3000, tag}};
    for (const auto& [gap, faults] : {std::pair{12.0, 0u}, std::pair{11.0, 1u}}) {
        SCOPED_TRACE(gap);
        const std::vector<layout_circle> dots{{1200, 3000 - settings.leader_width / 2 - gap - dot, dot}};
        const auto check = testing_support::check_layout(dots, far, settings, {out});
        ASSERT_EQ(check.faults.size(), faults);
        if (faults) {
            EXPECT_TRUE(check.faults[0].starts_with("label 0: a leader too near the dot at ")) << check.faults[0];
        }
    }
}

}  // namespace
