// SPDX-License-Identifier: MIT
#include "label_layout.h"

#include "label_font.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace divaviv {
namespace {

// Distances in ems of the label font.
constexpr double beside_gap = 0.12;   // from the dot's edge to a box beside it
// Between two labels: a space across, so that neighbours on one line do not
// read as one word, and a pixel up and down, so that even where a renderer
// puts glyphs on whole pixels (Chromium, by half a pixel at most, which the
// ink margin takes up) no pixel row holds ink of both.
constexpr double label_spacing_across = 0.3, label_spacing_down = 0.12;
// A label keeps this much further from other stations' dots than from its
// own, so that it is not read as theirs.
constexpr double foreign_dot_clearance = 0.25;
// A leader keeps this much from other stations' dots and from other
// leaders, beyond their ink, so that it is followed to its own dot only.
constexpr double leader_clearance = 0.12;
constexpr double ring_step = 0.7;     // between the rings of leader positions
constexpr int ring_count = 7;         // so a leader is at most about 5 ems long
// One grid holds the reserved and placed boxes, the leaders and the dots; a
// short tag is about two cells wide. With it the country file's map takes
// 14 ms (bench/run), without it (every item tried) 54 ms, and a thousand
// crowded stations 22 ms against 590. A second, finer grid for the dots
// saved 9 of 19 ms there: not worth a second structure.
constexpr double grid_cell = 1.5;
constexpr std::size_t most_cells_across = 256;

constexpr double diagonal = 0.70710678118654752;  // cos 45 degrees

// Around the dot, in the order a reader looks for a label: right, above
// right, left, above left, below right, below left, above, below. `x` and `y`
// say which side of the box touches the point at the gap's distance: -1 its
// left or top, 1 its right or bottom, 0 its middle.
struct beside_position {
    double dx, dy;  // from the dot's centre, per unit of distance
    int x, y;
};
constexpr beside_position beside_positions[] = {
    {1, 0, -1, 0},  {diagonal, -diagonal, -1, 1}, {-1, 0, 1, 0},  {-diagonal, -diagonal, 1, 1},
    {diagonal, diagonal, -1, -1}, {-diagonal, diagonal, 1, -1}, {0, -1, 0, 1}, {0, 1, 0, -1},
};

// Directions of leader lines (y down), in the same order of preference, as
// literals so that no library's sine can change a placement; with each, the
// point on the box's edge that faces the dot, as for the positions beside.
struct direction {
    double x, y;
    double sx, sy;  // -1 the box's left or top, 1 its right or bottom
    constexpr direction(double dx, double dy)
        : x(dx), y(dy), sx(-dx / longer(dx, dy)), sy(-dy / longer(dx, dy))
    {
    }
    static constexpr double longer(double a, double b)
    {
        return (a < 0 ? -a : a) > (b < 0 ? -b : b) ? (a < 0 ? -a : a) : (b < 0 ? -b : b);
    }
};
constexpr double c225 = 0.92387953251128674, s225 = 0.38268343236508977;
constexpr direction leader_directions[] = {
    {1, 0},          {c225, -s225},   {c225, s225},   {diagonal, -diagonal}, {diagonal, diagonal},
    {-1, 0},         {-c225, -s225},  {-c225, s225},  {-diagonal, -diagonal}, {-diagonal, diagonal},
    {0, -1},         {0, 1},          {s225, -c225},  {-s225, -c225},         {s225, c225},
    {-s225, c225},
};

// A label with no place: every number 0.
constexpr placed_label left_out{label_fit::left_out, 0, 0, {0, 0, 0, 0}, 0, 0};

struct segment {
    double x1, y1, x2, y2;
};

bool overlaps(const layout_box& a, const layout_box& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool overlaps(const layout_box& box, const layout_circle& c, double widen = 0)
{
    const double dx = c.x < box.left ? box.left - c.x : c.x > box.right ? c.x - box.right : 0;
    const double dy = c.y < box.top ? box.top - c.y : c.y > box.bottom ? c.y - box.bottom : 0;
    double r = c.radius + widen;
    return dx * dx + dy * dy < r * r;
}

// Whether the segment runs through the inside of `box` grown by `widen`
// (Liang-Barsky); touching its edge or corner is not overlapping.
bool overlaps(const segment& s, const layout_box& box, double widen)
{
    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {s.x1 - (box.left - widen), (box.right + widen) - s.x1, s.y1 - (box.top - widen),
                         (box.bottom + widen) - s.y1};
    double t0 = 0, t1 = 1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] <= 0)
                return false;
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 >= t1)
            return false;
    }
    return t0 < t1;
}

bool overlaps(const segment& s, const layout_circle& c, double widen)
{
    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    const double length = dx * dx + dy * dy;
    double t = length > 0 ? ((c.x - s.x1) * dx + (c.y - s.y1) * dy) / length : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = s.x1 + t * dx - c.x, ey = s.y1 + t * dy - c.y;
    const double r = c.radius + widen;
    return ex * ex + ey * ey < r * r;
}

double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

bool crosses(const segment& a, const segment& b)
{
    const double ax = a.x2 - a.x1, ay = a.y2 - a.y1, bx = b.x2 - b.x1, by = b.y2 - b.y1;
    const double d1 = cross(ax, ay, b.x1 - a.x1, b.y1 - a.y1), d2 = cross(ax, ay, b.x2 - a.x1, b.y2 - a.y1);
    const double d3 = cross(bx, by, a.x1 - b.x1, a.y1 - b.y1), d4 = cross(bx, by, a.x2 - b.x1, a.y2 - b.y1);
    return ((d1 < 0 && d2 > 0) || (d1 > 0 && d2 < 0)) && ((d3 < 0 && d4 > 0) || (d3 > 0 && d4 < 0));
}

// Whether two segments cross or come closer than `distance` anywhere.
bool near(const segment& a, const segment& b, double distance)
{
    auto point = [](double x, double y) { return layout_circle{x, y, 0}; };
    return crosses(a, b) || overlaps(a, point(b.x1, b.y1), distance) || overlaps(a, point(b.x2, b.y2), distance) ||
           overlaps(b, point(a.x1, a.y1), distance) || overlaps(b, point(a.x2, a.y2), distance);
}

layout_box bounds(const segment& s)
{
    return {std::min(s.x1, s.x2), std::min(s.y1, s.y2), std::max(s.x1, s.x2), std::max(s.y1, s.y2)};
}

layout_box grown(const layout_box& b, double by) { return {b.left - by, b.top - by, b.right + by, b.bottom + by}; }

// What a cell of the grid lists. Each names its kind, so that the number of
// a box is never taken for a leader's or a dot's.
struct grid_item {
    enum class kind : std::uint8_t { box, leader, dot };
    kind what;
    std::uint32_t index;  // into the list of its kind
};

// Cells over the canvas, each listing what lies (partly) in it, in the order
// it was added. What lies beyond the canvas counts to the cells at its edge.
class grid {
public:
    grid(const layout_box& canvas, double cell) : left_(canvas.left), top_(canvas.top), cell_(cell)
    {
        columns_ = cells_across(canvas.right - canvas.left);
        rows_ = cells_across(canvas.bottom - canvas.top);
        if (columns_ == most_cells_across || rows_ == most_cells_across) {
            // Too fine for the canvas: as many cells as allowed, evenly.
            cell_ = std::max(canvas.right - canvas.left, canvas.bottom - canvas.top) / (most_cells_across - 1);
            if (!(cell_ > 0) || !std::isfinite(cell_))
                cell_ = 1;
        }
        per_cell_ = 1 / cell_;
        cells_.resize(columns_ * rows_);
    }

    void add(const layout_box& b, grid_item item)
    {
        const range r = cover(b);
        for (std::size_t row = r.row0; row <= r.row1; ++row)
            for (std::size_t column = r.column0; column <= r.column1; ++column)
                cells_[row * columns_ + column].push_back(item);
    }
    // Whether `hit` holds for an item in the cells `b` touches; stops at the first.
    template <typename Hit>
    bool any(const layout_box& b, Hit hit) const
    {
        const range r = cover(b);
        for (std::size_t row = r.row0; row <= r.row1; ++row)
            for (std::size_t column = r.column0; column <= r.column1; ++column)
                for (const grid_item& item : cells_[row * columns_ + column])
                    if (hit(item))
                        return true;
        return false;
    }

private:
    struct range {
        std::size_t column0, column1, row0, row1;
    };
    range cover(const layout_box& b) const
    {
        return {index(b.left, left_, columns_), index(b.right, left_, columns_), index(b.top, top_, rows_),
                index(b.bottom, top_, rows_)};
    }
    std::size_t cells_across(double length) const
    {
        double n = std::ceil(length / cell_);
        if (!(n >= 1))
            return 1;
        return n >= static_cast<double>(most_cells_across) ? most_cells_across : static_cast<std::size_t>(n);
    }
    std::size_t index(double at, double origin, std::size_t count) const
    {
        const double i = (at - origin) * per_cell_;  // whole part taken below: never negative there
        if (!(i >= 0))
            return 0;
        return i >= static_cast<double>(count - 1) ? count - 1 : static_cast<std::size_t>(i);
    }

    double left_, top_, cell_, per_cell_ = 0;
    std::size_t columns_, rows_;
    std::vector<std::vector<grid_item>> cells_;
};

class layout {
public:
    layout(const std::vector<layout_circle>& dots, const std::vector<label_request>& labels,
           const label_layout_settings& settings)
        : settings_(settings), em_(settings.font_size), half_leader_(settings.leader_width / 2),
          grid_(settings.canvas, grid_cell * settings.font_size)
    {
        // A labelled station's own dot counts, even where the caller's list
        // lacks it; a dot nowhere (not a finite place and size) does not.
        for (const layout_circle& d : dots)
            if (std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.radius) && d.radius >= 0)
                add_dot(d);
        for (const label_request& l : labels)
            if (std::isfinite(l.x) && std::isfinite(l.y))
                add_dot({l.x, l.y, settings.dot_radius});
        for (const layout_box& b : settings.reserved)
            add_box(b);
    }

    placed_label place(const label_request& request)
    {
        const label_extent extent = label_ink_extent(request.text, em_);
        const placed_label label = beside(request, extent);
        return label.fit == label_fit::beside ? label : on_leader(request, extent);
    }

private:
    // The first free position beside the dot, or left_out.
    placed_label beside(const label_request& request, const label_extent& extent)
    {
        const double width = extent.right - extent.left, height = extent.above + extent.below;
        const double reach = settings_.dot_radius + beside_gap * em_;
        for (const beside_position& p : beside_positions) {
            // The point the box touches, and the box's top left from it.
            const double px = request.x + p.dx * reach, py = request.y + p.dy * reach;
            placed_label candidate =
                at(px - width * (1 + p.x) / 2, py - height * (1 + p.y) / 2, extent, label_fit::beside);
            if (box_is_free(candidate.box, request)) {
                add_box(candidate.box);
                return candidate;
            }
        }
        return left_out;
    }

    // The first free position on the rings further out, with a free leader
    // to it, or left_out.
    placed_label on_leader(const label_request& request, const label_extent& extent)
    {
        const double width = extent.right - extent.left, height = extent.above + extent.below;
        const double reach = settings_.dot_radius + beside_gap * em_;
        for (int ring = 1; ring <= ring_count; ++ring) {
            const double distance = reach + ring * ring_step * em_;
            for (const direction& d : leader_directions) {
                const double px = std::round(request.x + d.x * distance), py = std::round(request.y + d.y * distance);
                placed_label candidate =
                    at(px - width * (1 + d.sx) / 2, py - height * (1 + d.sy) / 2, extent, label_fit::leader);
                candidate.leader_x = px;
                candidate.leader_y = py;
                // As drawn: from the dot's middle to the end, seen from the dot's edge.
                const double edge = settings_.dot_radius / std::hypot(px - request.x, py - request.y);
                const segment leader{request.x + (px - request.x) * edge, request.y + (py - request.y) * edge, px, py};
                if (box_is_free(candidate.box, request) && leader_is_free(leader, request))
                    return take(candidate, leader);
            }
        }
        return left_out;
    }

    placed_label take(const placed_label& label, const segment& leader)
    {
        add_box(label.box);
        add_leader(leader);
        return label;
    }

    // The label with the top left of its box near (left, top), its text
    // start on whole units.
    static placed_label at(double left, double top, const label_extent& extent, label_fit fit)
    {
        const double x = std::round(left - extent.left), y = std::round(top + extent.above);
        return {fit, x, y, {x + extent.left, y - extent.above, x + extent.right, y + extent.below}, 0, 0};
    }

    void add_box(const layout_box& b)
    {
        grid_.add(b, {grid_item::kind::box, static_cast<std::uint32_t>(boxes_.size())});
        boxes_.push_back(b);
    }
    void add_leader(const segment& s)
    {
        grid_.add(grown(bounds(s), half_leader_),
                  {grid_item::kind::leader, static_cast<std::uint32_t>(leaders_.size())});
        leaders_.push_back(s);
    }
    void add_dot(const layout_circle& d)
    {
        grid_.add({d.x - d.radius, d.y - d.radius, d.x + d.radius, d.y + d.radius},
                  {grid_item::kind::dot, static_cast<std::uint32_t>(dots_.size())});
        dots_.push_back(d);
    }

    // The dots a label's own station lies under: its own, and any it shares a place with.
    static bool under(const layout_circle& d, const label_request& station)
    {
        const double dx = d.x - station.x, dy = d.y - station.y;
        return dx * dx + dy * dy < d.radius * d.radius;
    }

    bool box_is_free(const layout_box& box, const label_request& station) const
    {
        const layout_box& canvas = settings_.canvas;
        if (!(box.left >= canvas.left && box.right <= canvas.right && box.top >= canvas.top &&
              box.bottom <= canvas.bottom))
            return false;
        if (overlaps(box, settings_.marker))
            return false;
        const double clearance = foreign_dot_clearance * em_;
        const double across = label_spacing_across * em_, down = label_spacing_down * em_;
        const layout_box spaced{box.left - across, box.top - down, box.right + across, box.bottom + down};
        // The reserved boxes were added first, so the numbers below their
        // count are theirs: they are kept clear of the ink, without spacing.
        assert(boxes_.size() >= settings_.reserved.size());
        const double widest = std::max({clearance, across, down});
        return !grid_.any(grown(box, widest), [&](const grid_item& item) {
            switch (item.what) {
            case grid_item::kind::dot:
                assert(item.index < dots_.size());
                return overlaps(box, dots_[item.index], under(dots_[item.index], station) ? 0 : clearance);
            case grid_item::kind::leader:
                assert(item.index < leaders_.size());
                return overlaps(leaders_[item.index], box, half_leader_);
            case grid_item::kind::box:
                assert(item.index < boxes_.size());
                return overlaps(item.index < settings_.reserved.size() ? box : spaced, boxes_[item.index]);
            }
            return true;
        });
    }

    bool leader_is_free(const segment& leader, const label_request& from) const
    {
        if (overlaps(leader, settings_.marker, half_leader_))
            return false;
        const double clearance = half_leader_ + leader_clearance * em_;
        return !grid_.any(grown(bounds(leader), clearance + half_leader_), [&](const grid_item& item) {
            switch (item.what) {
            case grid_item::kind::dot:
                // Dots the line starts under are its own.
                return !under(dots_[item.index], from) && overlaps(leader, dots_[item.index], clearance);
            case grid_item::kind::leader:
                return near(leader, leaders_[item.index], clearance + half_leader_);
            case grid_item::kind::box:
                return overlaps(leader, boxes_[item.index], half_leader_);
            }
            return true;
        });
    }

    const label_layout_settings& settings_;
    const double em_, half_leader_;
    std::vector<layout_circle> dots_;
    std::vector<layout_box> boxes_;  // the reserved ones first, then the labels' as placed
    std::vector<segment> leaders_;
    grid grid_;
};

}  // namespace

std::vector<placed_label> place_labels(const std::vector<layout_circle>& dots,
                                       const std::vector<label_request>& labels,
                                       const label_layout_settings& settings)
{
    std::vector<placed_label> placed;
    placed.reserve(labels.size());
    if (!(settings.font_size > 0) || !std::isfinite(settings.font_size)) {
        placed.assign(labels.size(), left_out);
        return placed;
    }
    layout l(dots, labels, settings);
    for (const label_request& request : labels)
        placed.push_back(l.place(request));
    return placed;
}

}  // namespace divaviv
