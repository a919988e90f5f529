// SPDX-License-Identifier: MIT
#include "disc_tracer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace divaviv {
namespace {

constexpr double pi = std::numbers::pi;

// How a line reaches the chart.
//
// The projection is continuous everywhere but at the antipode, where one
// point becomes the whole rim; and a map drawn to a smaller radius shows
// only a disc. So each line is cut where it leaves the visible disc
// (azimuthal_projection::visible_angle).
//
// - Visible runs: the stretches of the line inside the disc, each from
//   where it comes in over the edge to where it goes out. The outline
//   strokes these and nothing else; their pieces are split until they are
//   short on the chart, and the edge of the disc is found to within a hair.
// - Joins along the rim: going round the rim, a ring's runs' ends divide it
//   into stretches that are alternately inside and outside, told apart by
//   testing the middle of each against the ring. The fill follows a run to
//   its end, the rim the way the area lies to the next run's end, that run
//   forwards or backwards as it was reached, and so on until it is back at
//   its start.
// - A ring wholly inside is filled as it is, and if the antipode lies
//   within it, its area is everything between it and the rim: the rim
//   circle is added (even-odd does the rest). A ring wholly outside covers
//   the disc if it holds the centre, else nothing.
class tracer {
public:
    explicit tracer(const azimuthal_projection& projection)
        : projection_(projection), visible_limit_(projection.visible_angle()),
          edge_radius_(projection.rim_radius() * visible_limit_ / projection.rim_angle())
    {
    }

    void trace_line(const std::vector<line_point>& points, const sphere_line& line, svg_path& outline)
    {
        trace_points(points, line);
        write_outline(outline);
    }

    void trace_ring(const std::vector<line_point>& points, const sphere_line& ring, svg_path& fill, svg_path& outline)
    {
        // The runs of visible points wrap round by the last point being the
        // first again.
        assert(points.size() >= 2 && points.front().place.north == points.back().place.north &&
               points.front().place.east == points.back().place.east);
        trace_points(points, ring);
        write_outline(outline);
        write_fill(ring, fill);
    }

private:
    struct traced {
        map_point point;
        bool visible;
        bool drawn;  // the edge that ends here is drawn
    };
    struct crossing {
        double bearing;  // of the run's end on the edge of the disc
        std::size_t run;
        bool entry;
    };

    bool visible(const azimuthal_projection::placed& p) const { return p.angle < visible_limit_; }

    void trace_points(const std::vector<line_point>& points, const sphere_line& line)
    {
        points_.clear();
        if (points.empty())
            return;
        sphere_place a = points.front().place;
        azimuthal_projection::placed pa = projection_.place(a.north, a.east);
        points_.push_back({pa.point, visible(pa), false});
        for (std::size_t i = 1; i < points.size(); ++i) {
            const sphere_place& b = points[i].place;
            azimuthal_projection::placed pb = projection_.place(b.north, b.east);
            subdivide(a, pa, b, pb, points[i].drawn, line, 0);
            a = b;
            pa = pb;
        }
    }

    // Splits an edge until it is short on the chart, and finds where it
    // crosses the edge of the disc to within a hair.
    void subdivide(const sphere_place& a, const azimuthal_projection::placed& pa, const sphere_place& b,
                   const azimuthal_projection::placed& pb, bool drawn, const sphere_line& line, int depth)
    {
        bool va = visible(pa), vb = visible(pb);
        bool split = va != vb || (va && vb && std::hypot(pa.point.x - pb.point.x, pa.point.y - pb.point.y) > 2.0);
        if (split && depth < 40 && std::abs(a.north - b.north) + std::abs(a.east - b.east) > 1e-9) {
            const sphere_place m = line.between(a, b);
            azimuthal_projection::placed pm = projection_.place(m.north, m.east);
            subdivide(a, pa, m, pm, drawn, line, depth + 1);
            subdivide(m, pm, b, pb, drawn, line, depth + 1);
            return;
        }
        points_.push_back({pb.point, vb, drawn});
    }

    double bearing_of(map_point p) const
    {
        double bearing = std::atan2(p.x - projection_.centre().x, projection_.centre().y - p.y);
        return bearing < 0 ? bearing + 2 * pi : bearing;
    }

    void write_outline(svg_path& outline) const
    {
        bool pen_down = false;
        for (std::size_t i = 0; i < points_.size(); ++i) {
            const traced& p = points_[i];
            if (!p.visible) {
                pen_down = false;
                continue;
            }
            if (pen_down && p.drawn) {
                outline.line(p.point, i + 1 == points_.size() || !points_[i + 1].visible);
            } else {
                outline.move(p.point);
                pen_down = true;
            }
        }
    }

    void write_fill(const sphere_line& ring, svg_path& fill)
    {
        if (!find_runs()) {
            write_ring_inside(ring, fill);
            return;
        }
        if (runs_.empty()) {
            write_ring_outside(ring, fill);
            return;
        }
        if (!find_crossings(ring))
            return;  // touches the edge without crossing it: the outline is all there is
        write_joined_runs(fill);
    }

    // The runs of visible points, each from where the ring comes into the
    // disc to where it goes out; false when no point is outside.
    bool find_runs()
    {
        const std::size_t n = points_.size() - 1;  // the last point is the first again (trace_ring)
        std::size_t start = n;
        for (std::size_t i = 0; i < n; ++i)
            if (!points_[i].visible) {
                start = i;
                break;
            }
        if (start == n)
            return false;
        runs_.clear();
        for (std::size_t k = 1; k <= n; ++k) {
            std::size_t i = (start + k) % n;
            if (!points_[i].visible)
                continue;
            if (!points_[(i + n - 1) % n].visible)
                runs_.push_back({});
            runs_.back().push_back(i);
        }
        return true;
    }

    // The runs' ends in the order of their bearings, and which stretches of
    // the rim between them are inside; false unless inside and outside
    // alternate.
    bool find_crossings(const sphere_line& ring)
    {
        crossings_.clear();
        for (std::size_t r = 0; r < runs_.size(); ++r) {
            crossings_.push_back({bearing_of(points_[runs_[r].front()].point), r, true});
            crossings_.push_back({bearing_of(points_[runs_[r].back()].point), r, false});
        }
        std::sort(crossings_.begin(), crossings_.end(),
                  [](const crossing& a, const crossing& b) { return a.bearing < b.bearing; });
        const std::size_t count = crossings_.size();
        inside_after_.assign(count, false);
        for (std::size_t i = 0; i < count; ++i) {
            double from = crossings_[i].bearing, to = crossings_[(i + 1) % count].bearing;
            if (to <= from)
                to += 2 * pi;
            sphere_place middle{};
            projection_.place_at(visible_limit_, (from + to) / 2, middle.north, middle.east);
            inside_after_[i] = ring.inside(middle);
        }
        for (std::size_t i = 0; i < count; ++i)
            if (inside_after_[i] == inside_after_[(i + count - 1) % count])
                return false;
        return true;
    }

    void write_joined_runs(svg_path& fill)
    {
        const std::size_t count = crossings_.size();
        std::vector<std::size_t> position(count);  // of each run's entry (2r) and exit (2r+1)
        for (std::size_t i = 0; i < count; ++i)
            position[2 * crossings_[i].run + (crossings_[i].entry ? 0 : 1)] = i;
        std::vector<bool> used(runs_.size());
        for (std::size_t first = 0; first < runs_.size(); ++first) {
            if (used[first])
                continue;
            fill.move(points_[runs_[first].front()].point);
            std::size_t run = first;
            bool forward = true;
            for (std::size_t step = 0; step <= runs_.size(); ++step) {
                used[run] = true;
                write_run(run, forward, fill);
                // Along the rim from where the run ends, the way the area lies.
                std::size_t at = position[2 * run + (forward ? 1 : 0)];
                bool clockwise = inside_after_[at];
                std::size_t next = clockwise ? (at + 1) % count : (at + count - 1) % count;
                double span = clockwise ? crossings_[next].bearing - crossings_[at].bearing
                                        : crossings_[at].bearing - crossings_[next].bearing;
                if (span <= 0)
                    span += 2 * pi;
                const crossing& arrival = crossings_[next];
                fill.arc(points_[arrival.entry ? runs_[arrival.run].front() : runs_[arrival.run].back()].point,
                         edge_radius_, span > pi, clockwise);
                run = arrival.run;
                forward = arrival.entry;
                if (run == first && forward)
                    break;
            }
            fill.close();
        }
    }

    void write_run(std::size_t run, bool forward, svg_path& fill) const
    {
        const std::vector<std::size_t>& indices = runs_[run];
        for (std::size_t k = 1; k < indices.size(); ++k)
            fill.line(points_[indices[forward ? k : indices.size() - 1 - k]].point, k + 1 == indices.size());
    }

    void write_ring_inside(const sphere_line& ring, svg_path& fill) const
    {
        fill.move(points_.front().point);
        for (std::size_t i = 1; i < points_.size(); ++i)
            fill.line(points_[i].point);
        fill.close();
        sphere_place antipode{};
        projection_.place_at(pi, 0, antipode.north, antipode.east);
        if (ring.inside(antipode))
            write_rim_circle(fill);
    }

    void write_ring_outside(const sphere_line& ring, svg_path& fill) const
    {
        sphere_place own{};
        projection_.place_at(0, 0, own.north, own.east);
        if (ring.inside(own))
            write_rim_circle(fill);
    }

    void write_rim_circle(svg_path& fill) const
    {
        const map_point c = projection_.centre();
        const double r = projection_.rim_radius();
        fill.move({c.x - r, c.y});
        fill.arc({c.x + r, c.y}, r, true, true);
        fill.arc({c.x - r, c.y}, r, true, true);
        fill.close();
    }

    const azimuthal_projection& projection_;
    const double visible_limit_;  // the angle from the centre where the disc ends
    const double edge_radius_;    // and its radius on the chart
    std::vector<traced> points_;
    std::vector<std::vector<std::size_t>> runs_;
    std::vector<crossing> crossings_;
    std::vector<bool> inside_after_;  // whether the rim from crossing i to the next is inside the ring
};

}  // namespace

void trace_line(const azimuthal_projection& projection, const std::vector<line_point>& points,
                const sphere_line& line, svg_path& outline)
{
    tracer(projection).trace_line(points, line, outline);
}

void trace_ring(const azimuthal_projection& projection, const std::vector<line_point>& points,
                const sphere_line& ring, svg_path& fill, svg_path& outline)
{
    tracer(projection).trace_ring(points, ring, fill, outline);
}

}  // namespace divaviv
