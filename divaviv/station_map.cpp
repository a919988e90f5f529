// SPDX-License-Identifier: MIT
#include "station_map.h"

#include "land_outline.h"
#include "svg_path.h"

#include <algorithm>
#include <cmath>

namespace divaviv {
namespace {

using chart::half_circumference_km;
constexpr double chart_width = chart::width;
constexpr double chart_height = chart::height;
constexpr map_point chart_centre = chart::centre;
constexpr double chart_rim = chart::rim;

// Both loops in write_frame(), the rings and their captions, step by this, so each caption meets
// its ring.
constexpr double ring_step_km = 2500;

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

// Turns pixels into viewBox units, ten to a pixel; stroke widths and font sizes written as
// literals are in those units already.
std::string number(double pixels) { return std::to_string(to_units(pixels)); }

}  // namespace

// The longitude changes sign on its way into the projection; without that the chart would be
// centred on the mirrored meridian. The grid is the disc's diameter plus two, as it starts one
// pixel outside the rim: a radius of 300 gives 602 columns, and a point on the right rim falls in
// column 601. occupied_ is sized from grid_size_, so grid_size_ must stay declared before it.
station_map::station_map(const locator_position& own, std::string_view title)
    : projection_(own.latitude, -own.longitude, chart_centre, chart_rim), title_(title),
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
    // Clamped before the cast, because converting a negative double to an unsigned integer is
    // undefined and a column past the end would spill into the next row.
    auto column = static_cast<std::size_t>(std::clamp(p.x - left, 0.0, static_cast<double>(grid_size_ - 1)));
    auto row = static_cast<std::size_t>(std::clamp(p.y - top, 0.0, static_cast<double>(grid_size_ - 1)));
    std::size_t bit = row * grid_size_ + column;
    // Bit 130, for example, is bit 2 of word 2. A second station in the same pixel changes nothing
    // here but still counts in stations_.
    occupied_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    // The label copies the tag, since the caller's view may not outlive its line. Station 1001
    // drops the labels and, through the swap, their memory; the count only grows, so none are
    // added again.
    if (++stations_ <= most_labels)
        labels_.push_back({p, std::string(tag.substr(0, 24))});
    else if (!labels_.empty())
        std::vector<label>().swap(labels_);
}

void station_map::write(common::text_writer& out) const
{
    // Width and height are in pixels while the viewBox is in tenths of them, so the coordinates
    // that follow must go through number() or to_units().
    out.put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
            std::to_string(static_cast<int>(chart_width)) + "\" height=\"" +
            std::to_string(static_cast<int>(chart_height)) + "\" viewBox=\"0 0 " + number(chart_width) + ' ' +
            number(chart_height) + "\" font-family=\"sans-serif\">\n");
    out.put("<title>" + xml_text(title_) + "</title>\n");
    out.put("<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n");
    // SVG paints in document order: the sea disc comes first, then land, grid and stations, each
    // over the one before.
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
    const land_paths land = trace_land(projection_);
    // With the even-odd rule a contour inside another leaves a hole, whichever way it runs.
    out.put("<path fill=\"#efe4c6\" fill-rule=\"evenodd\" d=\"");
    out.put_plain(land.fill);
    out.put("\"/>\n<path fill=\"none\" stroke=\"#9a8758\" stroke-width=\"6\" stroke-linejoin=\"round\" d=\"");
    out.put_plain(land.outline);
    out.put("\"/>\n");
}

void station_map::write_frame(common::text_writer& out) const
{
    const map_point c = projection_.centre();
    out.put("<g fill=\"none\" stroke=\"#6d8296\" stroke-width=\"5\">\n");
    // Stops a quarter step short of the rim: with a half circumference near 20,000 km the last
    // ring is 17,500 km, and one at 20,000 would all but coincide with the rim. Radius grows
    // linearly with distance.
    for (double km = ring_step_km; km < half_circumference_km - ring_step_km / 4; km += ring_step_km)
        out.put("<circle cx=\"" + number(c.x) + "\" cy=\"" + number(c.y) + "\" r=\"" +
                number(km / half_circumference_km * chart_rim) + "\"/>\n");
    for (int bearing = 0; bearing < 360; bearing += 30) {
        map_point end = projection_.at_course(half_circumference_km, bearing);
        out.put("<line x1=\"" + number(c.x) + "\" y1=\"" + number(c.y) + "\" x2=\"" + number(end.x) + "\" y2=\"" +
                number(end.y) + "\"/>\n");
    }
    // Drawn after the spokes, so that the thicker rim covers their outer ends.
    out.put("<circle cx=\"" + number(c.x) + "\" cy=\"" + number(c.y) + "\" r=\"" + number(chart_rim) +
            "\" stroke=\"#2c3e50\" stroke-width=\"12\"/>\n</g>\n");

    out.put("<g fill=\"#2c3e50\" font-size=\"110\" text-anchor=\"middle\">\n");
    for (int bearing = 0; bearing < 360; bearing += 30) {
        // A distance beyond the antipode, scaled to land 20 pixels outside the rim; the 4 pixels
        // added to y lower the baseline to centre the digits.
        map_point at = projection_.at_course(half_circumference_km * (chart_rim + 20) / chart_rim, bearing);
        out.put("<text x=\"" + number(at.x) + "\" y=\"" + number(at.y + 4) + "\">" + std::to_string(bearing) +
                "\xC2\xB0</text>\n");
    }
    out.put("</g>\n<g fill=\"#4a6074\" font-size=\"90\">\n");
    // Needs the same bounds as the ring loop; the captions stand just right of the north spoke.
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
    // Must be the same origin as in add(), or the dots shift against the land.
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
            // The pen now stands one unit right of x, which last_x records. After a dot at x 505,
            // one in the next pixel is "m9 0h1"; from there, one at 485 a row lower is "m-31
            // 10h1".
            row_text += "h1";
            first = false;
            last_x = x + 1;
            last_y = y;
        }
        // Written row by row, so the text held is at most one row's, however many dots there are.
        out.put_plain(row_text);
    }
    out.put("\"/>\n");

    out.put("<g fill=\"#1f2d3a\" font-size=\"90\">\n");
    // Empty once there are more than most_labels stations. Labels stand by the exact point, not
    // the pixel's middle.
    for (const label& l : labels_)
        out.put("<text x=\"" + number(l.at.x + 4) + "\" y=\"" + number(l.at.y - 3) + "\">" + xml_text(l.tag) +
                "</text>\n");
    out.put("</g>\n");

    // Comes after the dots and labels so that they cannot hide the own station.
    const map_point c = projection_.centre();
    out.put("<circle cx=\"" + number(c.x) + "\" cy=\"" + number(c.y) +
            "\" r=\"50\" fill=\"#ffffff\" stroke=\"#000000\" stroke-width=\"20\"/>\n");
    out.put("<text x=\"" + number(chart_width / 2) + "\" y=\"" + number(40) +
            "\" font-size=\"220\" text-anchor=\"middle\" fill=\"#000000\">" + xml_text(title_) + "</text>\n");
    // Counts the calls of add(), not the dots, so stations sharing a pixel each count.
    out.put("<text x=\"" + number(chart_width / 2) + "\" y=\"" + number(70) +
            "\" font-size=\"130\" text-anchor=\"middle\" fill=\"#333333\">Mittabstandstreue Azimutalkarte: " +
            std::to_string(stations_) + (stations_ == 1 ? " Station" : " Stationen") +
            ", Entfernung in km, Richtung in Grad</text>\n");
}

}  // namespace divaviv
