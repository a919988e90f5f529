// SPDX-License-Identifier: MIT
#include "station_map.h"

#include "land_table.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace divaviv {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double degree = pi / 180.0;
constexpr double half_circumference_km = pi * earth_radius_km;

// The chart, in pixels: the title above, the disc below it.
constexpr double chart_width = 1000;
constexpr double chart_height = 1080;
constexpr map_point chart_centre{500, 580};
constexpr double chart_rim = 440;

// Path coordinates are whole tenths of a pixel.
constexpr int units = 10;

// A cap this wide around the antipode is left out of the land: everything
// in it would lie on the rim, and a coast that crosses it would otherwise
// be drawn straight across the disc.
constexpr double hidden_cap = 0.05 * degree;
constexpr double visible_limit = pi - hidden_cap;

constexpr double ring_step_km = 2500;

long to_units(double pixels) { return std::lround(pixels * units); }

double dot(const double (&a)[3], const double (&b)[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Path data, compact: whole tenths of a pixel, relative lines, points that
// would move the pen less than half a pixel left out.
class path_data {
public:
    void move(map_point p)
    {
        x_ = to_units(p.x);
        y_ = to_units(p.y);
        text_ += 'M' + std::to_string(x_) + ' ' + std::to_string(y_);
    }
    void line(map_point p, bool keep = false)
    {
        long x = to_units(p.x), y = to_units(p.y);
        long dx = x - x_, dy = y - y_;
        if (dx == 0 && dy == 0)
            return;
        if (!keep && std::abs(dx) + std::abs(dy) < units / 2)
            return;
        text_ += 'l' + std::to_string(dx) + (dy < 0 ? "" : " ") + std::to_string(dy);
        x_ = x;
        y_ = y;
    }
    // Along a circle about the centre: clockwise is the way bearings grow.
    void arc(map_point p, double radius, bool large, bool clockwise)
    {
        x_ = to_units(p.x);
        y_ = to_units(p.y);
        text_ += 'A' + std::to_string(to_units(radius)) + ' ' + std::to_string(to_units(radius)) + " 0 " +
                 (large ? '1' : '0') + ' ' + (clockwise ? '1' : '0') + ' ' + std::to_string(x_) + ' ' +
                 std::to_string(y_);
    }
    void close() { text_ += 'Z'; }
    const std::string& text() const { return text_; }

private:
    std::string text_;
    long x_ = 0, y_ = 0;
};

// A place as the land table holds it: hundredths of a degree.
struct land_place {
    double north, east;
};

land_place ring_point(const std::int16_t* ring, std::size_t i)
{
    return {ring[2 * i + 1] / 100.0, ring[2 * i] / 100.0};
}

// Even-odd: inside the ring as the data draw it, on the plane of longitude
// and latitude (rings are cut at the 180th meridian for that).
bool inside_ring(const std::int16_t* ring, std::size_t size, land_place place)
{
    bool inside = false;
    for (std::size_t i = 0, j = size - 1; i < size; j = i++) {
        land_place a = ring_point(ring, i), b = ring_point(ring, j);
        if ((a.north > place.north) != (b.north > place.north) &&
            place.east < (b.east - a.east) * (place.north - a.north) / (b.north - a.north) + a.east)
            inside = !inside;
    }
    return inside;
}

// Edges that only cut the land apart for the table (along the 180th
// meridian, and along the South Pole's line of latitude): filled, never drawn.
bool is_cut(const std::int16_t* ring, std::size_t i)
{
    const std::int16_t* a = ring + 2 * (i - 1);
    const std::int16_t* b = ring + 2 * i;
    return (a[0] == b[0] && (a[0] == 18000 || a[0] == -18000)) || (a[1] == b[1] && (a[1] == 9000 || a[1] == -9000));
}

// Traces one land ring onto the chart, then adds it to the fill (even-odd,
// so each ring counts on its own) and its drawn edges to the outline.
class ring_tracer {
public:
    explicit ring_tracer(const azimuthal_projection& projection) : projection_(projection) {}

    void trace(const std::int16_t* ring, std::size_t size, path_data& fill, path_data& outline)
    {
        points_.clear();
        land_place first = ring_point(ring, 0);
        azimuthal_projection::placed placed_first = projection_.place(first.north, first.east);
        points_.push_back({placed_first.point, placed_first.angle < visible_limit, false});
        land_place a = first;
        azimuthal_projection::placed pa = placed_first;
        for (std::size_t i = 1; i < size; ++i) {
            land_place b = ring_point(ring, i);
            azimuthal_projection::placed pb = projection_.place(b.north, b.east);
            subdivide(a, pa, b, pb, !is_cut(ring, i), 0);
            a = b;
            pa = pb;
        }
        write_outline(outline);
        write_fill(ring, size, fill);
    }

private:
    struct traced {
        map_point point;
        bool visible;
        bool drawn;  // the edge that ends here is drawn
    };
    struct crossing {
        double bearing;  // of the point on the rim
        std::size_t run;
        bool entry;
    };

    // Splits an edge until it is short on the chart, and finds where it
    // crosses into the hidden cap to within a hair.
    void subdivide(land_place a, const azimuthal_projection::placed& pa, land_place b,
                   const azimuthal_projection::placed& pb, bool drawn, int depth)
    {
        bool va = pa.angle < visible_limit, vb = pb.angle < visible_limit;
        bool split = va != vb || (va && vb && std::hypot(pa.point.x - pb.point.x, pa.point.y - pb.point.y) > 2.0);
        if (split && depth < 40 && std::abs(a.north - b.north) + std::abs(a.east - b.east) > 1e-9) {
            land_place m{(a.north + b.north) / 2, (a.east + b.east) / 2};
            azimuthal_projection::placed pm = projection_.place(m.north, m.east);
            subdivide(a, pa, m, pm, drawn, depth + 1);
            subdivide(m, pm, b, pb, drawn, depth + 1);
            return;
        }
        points_.push_back({pb.point, vb, drawn});
    }

    double bearing_of(map_point p) const
    {
        double bearing = std::atan2(p.x - projection_.centre().x, projection_.centre().y - p.y);
        return bearing < 0 ? bearing + 2 * pi : bearing;
    }

    void write_outline(path_data& outline) const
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

    // The runs of visible points, each from where the ring comes out of
    // the hidden cap to where it goes back in, and how the rim joins them.
    void write_fill(const std::int16_t* ring, std::size_t size, path_data& fill)
    {
        const std::size_t n = points_.size() - 1;  // the last point is the first again
        std::size_t start = n;
        for (std::size_t i = 0; i < n; ++i)
            if (!points_[i].visible) {
                start = i;
                break;
            }
        if (start == n) {
            write_run_closed(fill);
            // A ring around the antipode: its land lies between it and the rim.
            land_place antipode{};
            projection_.place_at(pi, 0, antipode.north, antipode.east);
            if (inside_ring(ring, size, antipode))
                write_rim_circle(fill);
            return;
        }
        runs_.clear();
        for (std::size_t k = 1; k <= n; ++k) {
            std::size_t i = (start + k) % n;
            if (!points_[i].visible)
                continue;
            if (!points_[(i + n - 1) % n].visible)
                runs_.push_back({});
            runs_.back().push_back(i);
        }
        if (runs_.empty())
            return;  // all of it in the hidden cap

        std::vector<crossing> crossings;
        for (std::size_t r = 0; r < runs_.size(); ++r) {
            crossings.push_back({bearing_of(points_[runs_[r].front()].point), r, true});
            crossings.push_back({bearing_of(points_[runs_[r].back()].point), r, false});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const crossing& a, const crossing& b) { return a.bearing < b.bearing; });
        // Whether the stretch of rim from crossing i to the next is land.
        const std::size_t count = crossings.size();
        std::vector<bool> land(count);
        for (std::size_t i = 0; i < count; ++i) {
            double from = crossings[i].bearing, to = crossings[(i + 1) % count].bearing;
            if (to <= from)
                to += 2 * pi;
            land_place middle{};
            projection_.place_at(visible_limit, (from + to) / 2, middle.north, middle.east);
            land[i] = inside_ring(ring, size, middle);
        }
        // Each crossing must have land on one side along the rim, sea on the other.
        for (std::size_t i = 0; i < count; ++i)
            if (land[i] == land[(i + count - 1) % count])
                return;  // touches the cap without crossing it: the outline is all there is

        std::vector<std::size_t> position(count);  // of each run's entry (2r) and exit (2r+1)
        for (std::size_t i = 0; i < count; ++i)
            position[2 * crossings[i].run + (crossings[i].entry ? 0 : 1)] = i;
        std::vector<bool> used(runs_.size());
        const double rim = projection_.rim_radius() * visible_limit / pi;
        for (std::size_t first = 0; first < runs_.size(); ++first) {
            if (used[first])
                continue;
            fill.move(points_[runs_[first].front()].point);
            std::size_t run = first;
            bool forward = true;
            for (std::size_t step = 0; step <= runs_.size(); ++step) {
                used[run] = true;
                write_run(run, forward, fill);
                // Along the rim from where the run ends, the way the land lies.
                std::size_t at = position[2 * run + (forward ? 1 : 0)];
                bool clockwise = land[at];
                std::size_t next = clockwise ? (at + 1) % count : (at + count - 1) % count;
                double span = clockwise ? crossings[next].bearing - crossings[at].bearing
                                        : crossings[at].bearing - crossings[next].bearing;
                if (span <= 0)
                    span += 2 * pi;
                const crossing& arrival = crossings[next];
                fill.arc(points_[arrival.entry ? runs_[arrival.run].front() : runs_[arrival.run].back()].point, rim,
                         span > pi, clockwise);
                run = arrival.run;
                forward = arrival.entry;
                if (run == first && forward)
                    break;
            }
            fill.close();
        }
    }

    void write_run(std::size_t run, bool forward, path_data& fill) const
    {
        const std::vector<std::size_t>& indices = runs_[run];
        for (std::size_t k = 1; k < indices.size(); ++k)
            fill.line(points_[indices[forward ? k : indices.size() - 1 - k]].point, k + 1 == indices.size());
    }

    void write_run_closed(path_data& fill) const
    {
        fill.move(points_.front().point);
        for (std::size_t i = 1; i < points_.size(); ++i)
            fill.line(points_[i].point);
        fill.close();
    }

    void write_rim_circle(path_data& fill) const
    {
        const map_point c = projection_.centre();
        const double r = projection_.rim_radius();
        fill.move({c.x - r, c.y});
        fill.arc({c.x + r, c.y}, r, true, true);
        fill.arc({c.x - r, c.y}, r, true, true);
        fill.close();
    }

    const azimuthal_projection& projection_;
    std::vector<traced> points_;
    std::vector<std::vector<std::size_t>> runs_;
};

// Text for XML: the markup characters escaped, anything but printable
// ASCII shown as '?' (a list's bytes have no declared encoding).
std::string xml_text(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return out;
}

std::string number(double pixels) { return std::to_string(to_units(pixels)); }

}  // namespace

azimuthal_projection::azimuthal_projection(double own_north, double own_east, map_point centre, double rim_radius)
    : centre_(centre), rim_radius_(rim_radius)
{
    const double phi = own_north * degree, lambda = own_east * degree;
    own_[0] = std::cos(phi) * std::cos(lambda);
    own_[1] = std::cos(phi) * std::sin(lambda);
    own_[2] = std::sin(phi);
    east_[0] = -std::sin(lambda);
    east_[1] = std::cos(lambda);
    east_[2] = 0;
    north_[0] = -std::sin(phi) * std::cos(lambda);
    north_[1] = -std::sin(phi) * std::sin(lambda);
    north_[2] = std::cos(phi);
}

map_point azimuthal_projection::at_course(double distance_km, double bearing_degrees) const
{
    double r = distance_km / half_circumference_km * rim_radius_;
    double bearing = bearing_degrees * degree;
    return {centre_.x + r * std::sin(bearing), centre_.y - r * std::cos(bearing)};
}

azimuthal_projection::placed azimuthal_projection::place(double north, double east) const
{
    const double phi = north * degree, lambda = east * degree;
    const double p[3] = {std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)};
    double towards_east = dot(p, east_), towards_north = dot(p, north_);
    double across = std::hypot(towards_east, towards_north);
    double angle = std::atan2(across, dot(p, own_));
    double r = angle / pi * rim_radius_;
    if (across == 0)
        return {centre_, angle};
    return {{centre_.x + r * towards_east / across, centre_.y - r * towards_north / across}, angle};
}

void azimuthal_projection::place_at(double angle, double bearing, double& north, double& east) const
{
    double p[3];
    for (int i = 0; i < 3; ++i)
        p[i] = std::cos(angle) * own_[i] +
               std::sin(angle) * (std::cos(bearing) * north_[i] + std::sin(bearing) * east_[i]);
    north = std::asin(std::clamp(p[2], -1.0, 1.0)) / degree;
    east = std::atan2(p[1], p[0]) / degree;
}

station_map::station_map(const locator_position& own, std::string_view title)
    : projection_(own.latitude, own.longitude, chart_centre, chart_rim), title_(title),
      grid_size_(static_cast<std::size_t>(2 * chart_rim) + 2),
      occupied_((grid_size_ * grid_size_ + 63) / 64)
{
}

void station_map::add(std::string_view tag, great_circle_course course)
{
    const map_point p = projection_.at_course(course.distance, course.bearing);
    // One dot per pixel, whatever the number of stations: at the pixel's
    // middle, so within 0.71 pixels of the course.
    double left = chart_centre.x - chart_rim - 1, top = chart_centre.y - chart_rim - 1;
    auto column = static_cast<std::size_t>(std::clamp(p.x - left, 0.0, static_cast<double>(grid_size_ - 1)));
    auto row = static_cast<std::size_t>(std::clamp(p.y - top, 0.0, static_cast<double>(grid_size_ - 1)));
    std::size_t bit = row * grid_size_ + column;
    occupied_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    if (++stations_ <= most_labels)
        labels_.push_back({p, std::string(tag.substr(0, 24))});
    else if (!labels_.empty())
        std::vector<label>().swap(labels_);
}

void station_map::write(common::text_writer& out) const
{
    out.put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
            std::to_string(static_cast<int>(chart_width)) + "\" height=\"" +
            std::to_string(static_cast<int>(chart_height)) + "\" viewBox=\"0 0 " + number(chart_width) + ' ' +
            number(chart_height) + "\" font-family=\"sans-serif\">\n");
    out.put("<title>" + xml_text(title_) + "</title>\n");
    out.put("<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n");
    const map_point c = projection_.centre();
    out.put("<circle cx=\"" + number(c.x) + "\" cy=\"" + number(c.y) + "\" r=\"" + number(chart_rim) +
            "\" fill=\"#d6e8f5\"/>\n");
    write_land(out);
    write_frame(out);
    write_stations(out);
    out.put("</svg>\n");
}

void station_map::write_land(common::text_writer& out) const
{
    path_data fill, outline;
    ring_tracer tracer(projection_);
    const std::int16_t* ring = land_points;
    for (std::size_t i = 0; i < land_ring_count; ring += 2 * land_ring_sizes[i], ++i)
        tracer.trace(ring, land_ring_sizes[i], fill, outline);
    out.put("<path fill=\"#efe4c6\" fill-rule=\"evenodd\" d=\"");
    out.put_plain(fill.text());
    out.put("\"/>\n<path fill=\"none\" stroke=\"#9a8758\" stroke-width=\"6\" stroke-linejoin=\"round\" d=\"");
    out.put_plain(outline.text());
    out.put("\"/>\n");
}

void station_map::write_frame(common::text_writer& out) const
{
    const map_point c = projection_.centre();
    out.put("<g fill=\"none\" stroke=\"#6d8296\" stroke-width=\"5\">\n");
    for (double km = ring_step_km; km < half_circumference_km - ring_step_km / 4; km += ring_step_km)
        out.put("<circle cx=\"" + number(c.x) + "\" cy=\"" + number(c.y) + "\" r=\"" +
                number(km / half_circumference_km * chart_rim) + "\"/>\n");
    for (int bearing = 0; bearing < 360; bearing += 30) {
        map_point end = projection_.at_course(half_circumference_km, bearing);
        out.put("<line x1=\"" + number(c.x) + "\" y1=\"" + number(c.y) + "\" x2=\"" + number(end.x) + "\" y2=\"" +
                number(end.y) + "\"/>\n");
    }
    out.put("<circle cx=\"" + number(c.x) + "\" cy=\"" + number(c.y) + "\" r=\"" + number(chart_rim) +
            "\" stroke=\"#2c3e50\" stroke-width=\"12\"/>\n</g>\n");

    out.put("<g fill=\"#2c3e50\" font-size=\"110\" text-anchor=\"middle\">\n");
    for (int bearing = 0; bearing < 360; bearing += 30) {
        map_point at = projection_.at_course(half_circumference_km * (chart_rim + 20) / chart_rim, bearing);
        out.put("<text x=\"" + number(at.x) + "\" y=\"" + number(at.y + 4) + "\">" + std::to_string(bearing) +
                "\xC2\xB0</text>\n");
    }
    out.put("</g>\n<g fill=\"#4a6074\" font-size=\"90\">\n");
    for (double km = ring_step_km; km < half_circumference_km - ring_step_km / 4; km += ring_step_km) {
        map_point at = projection_.at_course(km, 0);
        out.put("<text x=\"" + number(at.x + 4) + "\" y=\"" + number(at.y - 3) + "\">" +
                std::to_string(static_cast<int>(km)) + " km</text>\n");
    }
    out.put("</g>\n");
}

void station_map::write_stations(common::text_writer& out) const
{
    // All dots in one path, each a stroke a tenth of a pixel long with round
    // ends; smaller where there are so many that they would hide the land.
    out.put(std::string("<path fill=\"none\" stroke=\"#c0392b\" stroke-width=\"") +
            (stations_ > most_labels ? "16" : "34") + "\" stroke-linecap=\"round\" d=\"");
    const double left = chart_centre.x - chart_rim - 1, top = chart_centre.y - chart_rim - 1;
    std::string row_text;
    long last_x = 0, last_y = 0;
    bool first = true;
    for (std::size_t row = 0; row < grid_size_; ++row) {
        row_text.clear();
        for (std::size_t column = 0; column < grid_size_; ++column) {
            std::size_t bit = row * grid_size_ + column;
            if (!(occupied_[bit / 64] >> (bit % 64) & 1))
                continue;
            long x = to_units(left + static_cast<double>(column) + 0.5);
            long y = to_units(top + static_cast<double>(row) + 0.5);
            if (first)
                row_text += 'M' + std::to_string(x) + ' ' + std::to_string(y);
            else
                row_text += 'm' + std::to_string(x - last_x) + (y - last_y < 0 ? "" : " ") + std::to_string(y - last_y);
            row_text += "h1";
            first = false;
            last_x = x + 1;
            last_y = y;
        }
        out.put_plain(row_text);
    }
    out.put("\"/>\n");

    out.put("<g fill=\"#1f2d3a\" font-size=\"90\">\n");
    for (const label& l : labels_)
        out.put("<text x=\"" + number(l.at.x + 4) + "\" y=\"" + number(l.at.y - 3) + "\">" + xml_text(l.tag) +
                "</text>\n");
    out.put("</g>\n");

    const map_point c = projection_.centre();
    out.put("<circle cx=\"" + number(c.x) + "\" cy=\"" + number(c.y) +
            "\" r=\"50\" fill=\"#ffffff\" stroke=\"#000000\" stroke-width=\"20\"/>\n");
    out.put("<text x=\"" + number(chart_width / 2) + "\" y=\"" + number(40) +
            "\" font-size=\"220\" text-anchor=\"middle\" fill=\"#000000\">" + xml_text(title_) + "</text>\n");
    out.put("<text x=\"" + number(chart_width / 2) + "\" y=\"" + number(70) +
            "\" font-size=\"130\" text-anchor=\"middle\" fill=\"#333333\">Mittabstandstreue Azimutalkarte: " +
            std::to_string(stations_) + (stations_ == 1 ? " Station" : " Stationen") +
            ", Entfernung in km, Richtung in Grad</text>\n");
}

}  // namespace divaviv
