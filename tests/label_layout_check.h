// SPDX-License-Identifier: MIT
// The rules a placed layout must hold, checked pair by pair without the
// layout's grid and with figures of its own, for the tests and the fuzz
// target: every label inside the canvas and clear of the marker, the
// reserved boxes, every dot (another station's by a gap more) and every
// other label by the spacing; a leader from its dot's edge to its box, clear
// of the marker, the reserved boxes and the other labels, and apart from
// other stations' dots and every other leader by a gap. Lengths as the
// layout's; a dot is a label's own when its station lies under it.
#pragma once

#include "label_font.h"
#include "label_layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

struct layout_check {
    std::size_t beside = 0, leader = 0, left_out = 0;
    std::vector<std::string> faults;  // one line each
};

namespace layout_rules {

// The gaps label_layout.h promises, in ems of the label font: written here
// from that promise, not taken from the layout's constants, so that a change
// of one of those is a fault found here.
inline constexpr double label_spacing_across = 0.3;  // between two labels side by side
inline constexpr double label_spacing_down = 0.12;   // between two labels one above the other
inline constexpr double foreign_dot_gap = 0.25;      // from another station's dot, beyond its own
inline constexpr double leader_gap = 0.12;           // a leader's ink from another's or another station's dot

// What the layout's own sums may differ by from these, in its units: far
// below a unit, the least step of a placement.
inline constexpr double rounding = 1e-6;

struct line {
    double x1, y1, x2, y2;
};

inline bool overlap(const divaviv::layout_box& a, const divaviv::layout_box& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Whether two boxes are at least `across` apart side by side or `down` apart
// one above the other.
inline bool spaced(const divaviv::layout_box& a, const divaviv::layout_box& b, double across, double down)
{
    return std::max(a.left - b.right, b.left - a.right) >= across - rounding ||
           std::max(a.top - b.bottom, b.top - a.bottom) >= down - rounding;
}

inline double distance_to_box(double x, double y, const divaviv::layout_box& b)
{
    return std::hypot(std::max({b.left - x, 0.0, x - b.right}), std::max({b.top - y, 0.0, y - b.bottom}));
}

// Whether a segment comes nearer than `within` to a box, by sampling the
// segment finely: independent of the layout's own clipping. It is never
// nearer than to the segment's bounds, so a box as far from those is not
// sampled.
inline bool nearer_than(const line& l, const divaviv::layout_box& b, double within)
{
    const double gap = std::hypot(std::max({b.left - std::max(l.x1, l.x2), 0.0, std::min(l.x1, l.x2) - b.right}),
                                  std::max({b.top - std::max(l.y1, l.y2), 0.0, std::min(l.y1, l.y2) - b.bottom}));
    if (gap >= within)
        return false;
    double nearest = distance_to_box(l.x2, l.y2, b);
    for (int i = 0; i < 400; ++i) {
        const double t = i / 400.0;
        nearest = std::min(nearest, distance_to_box(l.x1 + t * (l.x2 - l.x1), l.y1 + t * (l.y2 - l.y1), b));
    }
    return nearest < within;
}

inline double distance_to_point(const line& l, double x, double y)
{
    const double dx = l.x2 - l.x1, dy = l.y2 - l.y1, length = dx * dx + dy * dy;
    const double t = length > 0 ? std::clamp(((x - l.x1) * dx + (y - l.y1) * dy) / length, 0.0, 1.0) : 0;
    return std::hypot(l.x1 + t * dx - x, l.y1 + t * dy - y);
}

inline bool cross(const line& a, const line& b)
{
    auto side = [](const line& s, double x, double y) {
        return (s.x2 - s.x1) * (y - s.y1) - (s.y2 - s.y1) * (x - s.x1);
    };
    return side(a, b.x1, b.y1) * side(a, b.x2, b.y2) < 0 && side(b, a.x1, a.y1) * side(b, a.x2, a.y2) < 0;
}

inline double distance(const line& a, const line& b)
{
    if (cross(a, b))
        return 0;
    return std::min({distance_to_point(a, b.x1, b.y1), distance_to_point(a, b.x2, b.y2),
                     distance_to_point(b, a.x1, a.y1), distance_to_point(b, a.x2, a.y2)});
}

inline bool own(const divaviv::layout_circle& dot, const divaviv::label_request& station)
{
    return std::hypot(dot.x - station.x, dot.y - station.y) < dot.radius;
}

}  // namespace layout_rules

inline layout_check check_layout(const std::vector<divaviv::layout_circle>& dots,
                                 const std::vector<divaviv::label_request>& labels,
                                 const divaviv::label_layout_settings& settings,
                                 const std::vector<divaviv::placed_label>& placed)
{
    using namespace layout_rules;
    using divaviv::label_fit;
    layout_check check;
    auto fault = [&check](std::size_t i, const std::string& what) {
        std::ostringstream text;
        text.precision(10);
        text << "label " << i << ": " << what;
        check.faults.push_back(text.str());
    };
    if (placed.size() != labels.size()) {
        check.faults.push_back("not one result per label");
        return check;
    }
    const double em = settings.font_size, half_leader = settings.leader_width / 2;
    // The stations' own dots count, as drawn, with the others.
    std::vector<divaviv::layout_circle> all;
    for (const divaviv::layout_circle& d : dots)
        if (std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.radius) && d.radius >= 0)
            all.push_back(d);
    for (const divaviv::label_request& l : labels)
        all.push_back({l.x, l.y, settings.dot_radius});
    std::vector<line> leaders(placed.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const divaviv::placed_label& p = placed[i];
        const divaviv::label_request& l = labels[i];
        if (p.fit == label_fit::left_out) {
            ++check.left_out;
            continue;
        }
        // The box is the text's, where it is written, on whole units.
        const divaviv::label_extent e = divaviv::label_ink_extent(l.text, em);
        if (p.text_x != std::round(p.text_x) || p.text_y != std::round(p.text_y))
            fault(i, "text not on whole units");
        if (std::abs(p.box.left - (p.text_x + e.left)) > 1e-6 || std::abs(p.box.right - (p.text_x + e.right)) > 1e-6 ||
            std::abs(p.box.top - (p.text_y - e.above)) > 1e-6 || std::abs(p.box.bottom - (p.text_y + e.below)) > 1e-6)
            fault(i, "box is not the text's");
        if (p.box.left < settings.canvas.left || p.box.right > settings.canvas.right ||
            p.box.top < settings.canvas.top || p.box.bottom > settings.canvas.bottom)
            fault(i, "outside the canvas");
        if (distance_to_box(settings.marker.x, settings.marker.y, p.box) < settings.marker.radius)
            fault(i, "on the marker");
        for (const divaviv::layout_box& r : settings.reserved)
            if (overlap(p.box, r))
                fault(i, "on a reserved box");
        // Clear of its own dot, and of another station's by the gap more.
        for (const divaviv::layout_circle& d : all)
            if (distance_to_box(d.x, d.y, p.box) < d.radius + (own(d, l) ? 0 : foreign_dot_gap * em - rounding))
                fault(i, "too near the dot at " + std::to_string(d.x) + ' ' + std::to_string(d.y));
        if (p.fit == label_fit::beside) {
            ++check.beside;
            // Beside: within a fifth of an em of its dot's edge, which leaves
            // room for the text's start on whole units.
            if (distance_to_box(l.x, l.y, p.box) > settings.dot_radius + 0.2 * em)
                fault(i, "not beside its dot");
            continue;
        }
        ++check.leader;
        const double length = std::hypot(p.leader_x - l.x, p.leader_y - l.y);
        if (!(length > settings.dot_radius && length <= settings.dot_radius + 6 * em))
            fault(i, "a leader too short or too long");
        if (distance_to_box(p.leader_x, p.leader_y, p.box) > 1)
            fault(i, "a leader that does not end at its box");
        // From the dot's edge: the dots are drawn over the leaders.
        const double edge = settings.dot_radius / length;
        leaders[i] = {l.x + (p.leader_x - l.x) * edge, l.y + (p.leader_y - l.y) * edge, p.leader_x, p.leader_y};
        if (distance_to_point(leaders[i], settings.marker.x, settings.marker.y) <
            settings.marker.radius + half_leader - 1e-6)
            fault(i, "a leader over the marker");
        for (const divaviv::layout_box& r : settings.reserved)
            if (nearer_than(leaders[i], r, half_leader - 1e-6))
                fault(i, "a leader over a reserved box");
        for (const divaviv::layout_circle& d : all)
            if (!own(d, l) &&
                distance_to_point(leaders[i], d.x, d.y) < d.radius + half_leader + leader_gap * em - rounding)
                fault(i, "a leader too near the dot at " + std::to_string(d.x) + ' ' + std::to_string(d.y));
    }
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (placed[i].fit == label_fit::left_out)
            continue;
        for (std::size_t j = 0; j < placed.size(); ++j) {
            if (j == i || placed[j].fit == label_fit::left_out)
                continue;
            if (j > i && !spaced(placed[i].box, placed[j].box, label_spacing_across * em, label_spacing_down * em))
                fault(i, (overlap(placed[i].box, placed[j].box) ? "overlaps label " : "too near label ") +
                             std::to_string(j));
            if (placed[j].fit != label_fit::leader)
                continue;
            // The box's distance is found by sampling the leader: it may come
            // out a little larger, never smaller.
            if (nearer_than(leaders[j], placed[i].box, half_leader - 1e-6))
                fault(i, "under the leader of label " + std::to_string(j));
            if (placed[i].fit == label_fit::leader && j > i &&
                distance(leaders[i], leaders[j]) < settings.leader_width + leader_gap * em - rounding)
                fault(i, "its leader is too near the leader of label " + std::to_string(j));
        }
    }
    return check;
}

}  // namespace testing_support
