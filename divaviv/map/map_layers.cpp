// SPDX-License-Identifier: MIT
#include "map_layers.h"

#include "locator_grid.h"
#include "night_side.h"
#include "svg_path.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace divaviv {
namespace {

// The grid's labels keep this much room round their ink, in units: a pixel.
constexpr double grid_label_gap = chart::units;

// The comparisons are strict, so boxes that merely share an edge do not meet: a right edge at 100
// and a left edge at 100 leave both free.
bool meets(const layout_box& a, const layout_box& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool meets(const layout_box& box, const layout_circle& c)
{
    // Per axis, the distance from the circle's centre to the nearest point of the box, 0 while the
    // centre lies within the box's span. For a box from 0 to 10 both ways and a centre at (13,
    // 14), dx is 3 and dy is 4; a radius of 5 then only touches, which the strict test below does
    // not count.
    const double dx = std::max({box.left - c.x, 0.0, c.x - box.right});
    const double dy = std::max({box.top - c.y, 0.0, c.y - box.bottom});
    return dx * dx + dy * dy < c.radius * c.radius;
}

// Whether a segment passes through a box (Liang and Barsky's clipping).
bool meets(const layout_box& box, const grid_obstacles::segment& s)
{
    // The stretch of the segment still inside the edges tested so far, as fractions of the way
    // from its first end to its second.
    double from = 0, to = 1;
    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    // One entry per edge: left, right, top, bottom. The point at fraction t is on the inner side
    // of edge i when p[i] * t <= q[i].
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {s.x1 - box.left, box.right - s.x1, s.y1 - box.top, box.bottom - s.y1};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge, so there is no crossing to divide for: the segment is wholly
        // outside it or the edge sets no limit. A segment of no length takes this branch four
        // times and is tested as a point.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        // A negative p means the segment enters across this edge, a positive one that it leaves.
        // For a box from 0 to 10 and a segment from (-10, 5) to (30, 5), the left edge gives from
        // = 0.25 and the right edge to = 0.5, so they meet.
        const double t = q[i] / p[i];
        if (p[i] < 0)
            from = std::max(from, t);
        else
            to = std::min(to, t);
        // Equality passes: a segment that just touches a corner counts as meeting the box, unlike
        // the box and circle tests above.
        if (from > to)
            return false;
    }
    return true;
}

// The obstacles by the cells of a coarse grid they cover, so that a box is
// tested against its neighbours only.
class obstacle_index {
public:
    // Only a reference to the obstacles is kept and entries refer to them by position, so they
    // must outlive the index and stay unchanged while it is used.
    explicit obstacle_index(const grid_obstacles& obstacles) : obstacles_(obstacles)
    {
        for (std::size_t i = 0; i < obstacles.boxes.size(); ++i)
            add(obstacles.boxes[i], {kind::box, i});
        for (std::size_t i = 0; i < obstacles.circles.size(); ++i) {
            const layout_circle& c = obstacles.circles[i];
            // Entered by its bounding square, which can reach cells the circle does not; hits()
            // makes the exact test.
            add({c.x - c.radius, c.y - c.radius, c.x + c.radius, c.y + c.radius}, {kind::circle, i});
        }
        for (std::size_t i = 0; i < obstacles.leaders.size(); ++i) {
            const grid_obstacles::segment& s = obstacles.leaders[i];
            // The ends may come in either order, hence min and max. A slanting leader is entered
            // in every cell of its bounding box.
            add({std::min(s.x1, s.x2), std::min(s.y1, s.y2), std::max(s.x1, s.x2), std::max(s.y1, s.y2)},
                {kind::leader, i});
        }
    }

    bool free(const layout_box& box) const
    {
        // Obstacles and the box are spread over cells by the same rule, so whatever overlaps the
        // box shares a cell with it. An obstacle covering several cells may be tested more than
        // once, which does not change the answer.
        for (long cx = cell(box.left); cx <= cell(box.right); ++cx)
            for (long cy = cell(box.top); cy <= cell(box.bottom); ++cy) {
                auto found = cells_.find({cx, cy});
                if (found == cells_.end())
                    continue;
                for (const entry& e : found->second)
                    if (hits(box, e))
                        return false;
            }
        // Labels already taken are not in the cells, so they are compared one by one.
        for (const layout_box& placed : placed_)
            if (meets(box, placed))
                return false;
        return true;
    }

    // Does not check for overlap itself: call free() with the same box first.
    void take(const layout_box& box) { placed_.push_back(box); }

private:
    enum class kind { box, circle, leader };
    struct entry {
        kind what;
        std::size_t index;
    };
    // A cell is 200 units, or 20 pixels, wide. Flooring keeps cells equal in size across zero: 199
    // falls in cell 0 and -10 in cell -1, where truncation would put both in 0.
    static long cell(double units) { return std::lround(std::floor(units / (20 * chart::units))); }
    void add(const layout_box& bounds, entry e)
    {
        for (long cx = cell(bounds.left); cx <= cell(bounds.right); ++cx)
            for (long cy = cell(bounds.top); cy <= cell(bounds.bottom); ++cy)
                cells_[{cx, cy}].push_back(e);
    }
    bool hits(const layout_box& box, const entry& e) const
    {
        switch (e.what) {
        case kind::box:
            return meets(box, obstacles_.boxes[e.index]);
        case kind::circle:
            return meets(box, obstacles_.circles[e.index]);
        case kind::leader:
            return meets(box, obstacles_.leaders[e.index]);
        }
        return true;
    }

    const grid_obstacles& obstacles_;
    std::map<std::pair<long, long>, std::vector<entry>> cells_;
    std::vector<layout_box> placed_;  // the grid's own labels so far
};

}  // namespace

std::optional<map_point> subsolar_point(const azimuthal_projection& projection, const sun_position& sun)
{
    const azimuthal_projection::placed at = projection.place(sun.subsolar_north, sun.subsolar_east);
    // A sun exactly on the rim counts as beyond it.
    if (at.angle >= projection.visible_angle())
        return std::nullopt;
    return at.point;
}

std::string subsolar_mark(map_point at, const std::string& tooltip)
{
    // The astronomers' sign of the sun: a ring with a dot in its middle.
    const std::string x = number(at.x), y = number(at.y);
    // The stroke of 12 and the dot's radius of 15 are written directly in units, 1.2 and 1.5
    // pixels. An empty tooltip leaves the title element out.
    return "<g class=\"subsolar\"><circle cx=\"" + x + "\" cy=\"" + y + "\" r=\"" + number(subsolar_radius) +
           "\" fill=\"#ffd23f\" stroke=\"#8a5a00\" stroke-width=\"12\"/><circle cx=\"" + x + "\" cy=\"" + y +
           "\" r=\"15\" fill=\"#8a5a00\"/>" + (tooltip.empty() ? "" : "<title>" + tooltip + "</title>") + "</g>\n";
}

void write_night_side(common::text_writer& out, const azimuthal_projection& projection, const sun_position& sun,
                      const std::string& sun_tooltip)
{
    const night_paths paths = trace_night_side(projection, sun);
    // Translucent, so that the land and the sea show through: the night is
    // the twilight's shade twice over.
    out.put("<path class=\"twilight\" fill=\"#1b3a5c\" fill-opacity=\"0.15\" fill-rule=\"evenodd\" d=\"");
    out.put_plain(paths.twilight);
    out.put("\"/>\n<path class=\"night\" fill=\"#1b3a5c\" fill-opacity=\"0.3\" fill-rule=\"evenodd\" d=\"");
    out.put_plain(paths.night);
    out.put("\"/>\n<path class=\"terminator\" fill=\"none\" stroke=\"#d35400\" stroke-width=\"12\" "
            "stroke-linejoin=\"round\" d=\"");
    out.put_plain(paths.terminator);
    out.put("\"/>\n");
    // Written last, so the mark lies over the shading and the terminator.
    if (const std::optional<map_point> at = subsolar_point(projection, sun))
        out.put(subsolar_mark(*at, sun_tooltip));
}

void write_grid_lines(common::text_writer& out, const azimuthal_projection& projection, bool squares)
{
    // The squares' lines go first, so that the fields' stronger ones are painted over them where
    // they cross.
    if (squares) {
        out.put("<path class=\"grid\" fill=\"none\" stroke=\"#34618c\" stroke-opacity=\"0.4\" stroke-width=\"4\" d=\"");
        out.put_plain(trace_grid_lines(projection, grid_level::squares));
        out.put("\"/>\n");
    }
    out.put("<path class=\"grid\" fill=\"none\" stroke=\"#34618c\" stroke-opacity=\"0.6\" stroke-width=\"7\" d=\"");
    out.put_plain(trace_grid_lines(projection, grid_level::fields));
    out.put("\"/>\n");
}

std::vector<placed_grid_label> place_grid_labels(const azimuthal_projection& projection, bool squares,
                                                 const grid_obstacles& obstacles)
{
    obstacle_index index(obstacles);
    std::vector<placed_grid_label> placed;
    // Fields take their places first; the squares' labels must then keep clear of them as well as
    // of the obstacles.
    for (grid_level level : {grid_level::fields, grid_level::squares}) {
        if (level == grid_level::squares && !squares)
            break;
        const double font = level == grid_level::fields ? field_label_font : square_label_font;
        for (const grid_label& label : grid_labels(projection, level, font))
            for (const grid_label::place& place : label.places) {
                // Places come in pixels and obstacles in units, so the box is scaled before the
                // gap is added: edges at 50 and 60 pixels become 490 and 610.
                const layout_box box{place.box.left * chart::units - grid_label_gap,
                                     place.box.top * chart::units - grid_label_gap,
                                     place.box.right * chart::units + grid_label_gap,
                                     place.box.bottom * chart::units + grid_label_gap};
                if (!index.free(box))
                    continue;
                index.take(box);
                placed.push_back({label.text, to_units(place.text_x), to_units(place.text_y),
                                  level == grid_level::squares});
                // One place per label is enough. A label for which no place is free is left out
                // without notice.
                break;
            }
    }
    return placed;
}

void write_grid_labels(common::text_writer& out, const std::vector<placed_grid_label>& labels)
{
    // The font size sits on the group, so each kind of label needs its own; without squares the
    // second group is written empty.
    for (bool square : {false, true}) {
        out.put("<g class=\"grid\" fill=\"#34618c\" fill-opacity=\"0.6\" font-size=\"" +
                number(square ? square_label_font : field_label_font) + "\">\n");
        for (const placed_grid_label& label : labels)
            if (label.square == square)
                out.put("<text x=\"" + std::to_string(label.text_x) + "\" y=\"" + std::to_string(label.text_y) +
                        "\">" + label.text + "</text>\n");
        out.put("</g>\n");
    }
}

}  // namespace divaviv
