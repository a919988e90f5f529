// SPDX-License-Identifier: MIT
#include "station_map.h"

#include "label_font.h"
#include "label_layout.h"
#include "land_outline.h"
#include "svg_path.h"
#include "text_basics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace divaviv {
namespace {

constexpr double pi = std::numbers::pi;
constexpr map_point centre = chart::centre;
constexpr double rim = chart::rim;

using chart::dot_radius, chart::label_font, chart::marker_radius, chart::marker_stroke, chart::rim_mark_length,
    chart::rim_mark_width, chart::suspect_radius, chart::suspect_stroke;

// Sizes in pixels.
constexpr double dense_dot_radius = 0.8;    // one per pixel, when there are too many to label
constexpr double leader_width = 0.5;
constexpr double tick_short = 5, tick_long = 9;  // the bearing scale, outside the rim
constexpr double bearing_font = 11;
constexpr double bearing_label_radius = rim + 19;
constexpr double ring_label_font = 9;
constexpr double legend_top = 1062;

constexpr const char* dot_colour = "#c0392b";
constexpr const char* suspect_colour = "#e67e22";

constexpr std::size_t rim_bins = 3600;  // tenths of a degree of bearing

std::string number(double pixels) { return std::to_string(to_units(pixels)); }

// Text for XML from a list: the markup characters escaped, anything but
// printable ASCII shown as '?' (a list's bytes have no declared encoding),
// as label_font measures it.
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

// The length of the UTF-8 character at the start of `text` that XML takes
// as a character, or 0: controls but tab, C1 controls, U+FFFE and U+FFFF
// are none.
std::size_t xml_character_length(std::string_view text)
{
    const common::utf8_character c = common::first_utf8_character(text);
    const std::uint32_t code = c.code_point;
    if (c.length == 0 || (code < 0x20 && code != '\t') || (code >= 0x7F && code < 0xA0) || code == 0xFFFE ||
        code == 0xFFFF)
        return 0;
    return c.length;
}

// Text for XML from the command line: UTF-8 kept, the markup characters
// escaped, whatever is not a character of XML shown as '?'.
std::string xml_utf8(std::string_view text)
{
    std::string out;
    while (!text.empty()) {
        std::size_t length = xml_character_length(text);
        if (length == 0) {
            out += '?';
            text.remove_prefix(1);
            continue;
        }
        if (length == 1)
            out += xml_text(text.substr(0, 1));
        else
            out += text.substr(0, length);
        text.remove_prefix(length);
    }
    return out;
}

map_point on_circle(double radius, double bearing_degrees)
{
    const double b = bearing_degrees * pi / 180;
    return {centre.x + radius * std::sin(b), centre.y - radius * std::cos(b)};
}

std::string circle(map_point at, double radius, const std::string& rest)
{
    return "<circle cx=\"" + number(at.x) + "\" cy=\"" + number(at.y) + "\" r=\"" + number(radius) + "\"" + rest +
           "/>\n";
}

std::string line(map_point from, map_point to)
{
    return "<line x1=\"" + number(from.x) + "\" y1=\"" + number(from.y) + "\" x2=\"" + number(to.x) + "\" y2=\"" +
           number(to.y) + "\"/>\n";
}

layout_box units_box(double left, double top, double right, double bottom)
{
    return {left * chart::units, top * chart::units, right * chart::units, bottom * chart::units};
}

// Where the text of a bearing label is centred.
map_point bearing_label_at(int bearing) { return on_circle(bearing_label_radius, bearing); }

std::string count_text(std::uint64_t count, const char* one, const char* many)
{
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

}  // namespace

std::string map_position_text(double north, double east)
{
    auto part = [](double value, char positive, char negative) {
        std::string digits = common::fixed_point(std::abs(value), 2);
        bool zero = digits.find_first_not_of("0.") == std::string::npos;
        return digits + (value < 0 && !zero ? negative : positive);
    };
    return part(north, 'N', 'S') + ' ' + part(east, 'O', 'W');
}

station_map::station_map(const locator_position& own, std::string_view locator_as_typed, const map_options& options)
    : projection_(own.latitude, own.longitude, centre, rim,
                  options.radius_km > 0 ? options.radius_km / earth_radius_km : pi),
      full_(!(options.radius_km > 0)),
      own_line_(std::string(common::cut_utf8(locator_as_typed, 16)) + "  " +
                map_position_text(own.latitude, own.longitude)),
      title_(common::cut_utf8(options.title, longest_title)), grid_size_(static_cast<std::size_t>(2 * rim) + 2)
{
    dots_.bits.resize((grid_size_ * grid_size_ + 63) / 64);
    suspect_dots_.bits.resize(dots_.bits.size());
    rim_marks_.bits.resize(rim_bins / 64 + 1);
}

void station_map::add(std::string_view tag, double north, double east, bool suspect)
{
    ++stations_;
    if (!std::isfinite(north) || !std::isfinite(east))
        return;  // a list's numbers never are; nothing to draw
    const azimuthal_projection::placed placed = projection_.place(north, east);
    suspect_ += suspect;
    if (!full_ && placed.angle > projection_.rim_angle()) {
        // Beyond the radius: a mark on the rim at its bearing.
        ++beyond_;
        double bearing = std::atan2(placed.point.x - centre.x, centre.y - placed.point.y) * 180 / pi;
        if (bearing < 0)
            bearing += 360;
        auto bin = static_cast<std::size_t>(bearing * 10);
        rim_marks_.set(std::min(bin, rim_bins - 1));
        return;
    }
    // One dot per pixel for a map with too many stations to label: at the
    // pixel's middle, so within 0.71 pixels of the place.
    const double left = centre.x - rim - 1, top = centre.y - rim - 1, last = static_cast<double>(grid_size_ - 1);
    auto column = static_cast<std::size_t>(std::clamp(placed.point.x - left, 0.0, last));
    auto row = static_cast<std::size_t>(std::clamp(placed.point.y - top, 0.0, last));
    (suspect ? suspect_dots_ : dots_).set(row * grid_size_ + column);
    if (++on_disc_ <= most_labels)
        labelled_.push_back({placed.point, placed.angle, std::string(tag.substr(0, longest_tag)), suspect});
    else if (!labelled_.empty())
        std::vector<station>().swap(labelled_);
}

double station_map::ring_step_km() const
{
    // The least round step that gives at most seven rings inside the rim.
    static constexpr double steps[] = {10, 20, 25, 50, 100, 200, 250, 500, 1000, 2000, 2500, 5000};
    const double radius = projection_.rim_km();
    for (double step : steps)
        if (std::floor((radius - step / 4) / step) <= 7)
            return step;
    return 5000;
}

void station_map::write(common::text_writer& out) const
{
    out.put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
            std::to_string(static_cast<int>(chart::width)) + "\" height=\"" +
            std::to_string(static_cast<int>(chart::height)) + "\" viewBox=\"0 0 " + number(chart::width) + ' ' +
            number(chart::height) + "\" font-family=\"sans-serif\">\n");
    out.put("<title>" + (title_.empty() ? "" : xml_utf8(title_) + ": ") + xml_text(own_line_) + "</title>\n");
    out.put("<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n");
    out.put(circle(centre, rim, " fill=\"#d6e8f5\""));
    const land_paths land = trace_land(projection_);
    out.put("<path fill=\"#efe4c6\" fill-rule=\"evenodd\" d=\"");
    out.put_plain(land.fill);
    out.put("\"/>\n<path fill=\"none\" stroke=\"#9a8758\" stroke-width=\"6\" stroke-linejoin=\"round\" d=\"");
    out.put_plain(land.outline);
    out.put("\"/>\n");
    write_frame(out);
    std::size_t left_out = 0;
    write_stations(out, left_out);
    write_title_and_legend(out, left_out);
    out.put("</svg>\n");
}

void station_map::write_frame(common::text_writer& out) const
{
    const double step = ring_step_km(), radius = projection_.rim_km();
    out.put("<g fill=\"none\" stroke=\"#6d8296\" stroke-width=\"5\">\n");
    for (double km = step; km < radius - step / 4; km += step)
        out.put(circle(centre, km / radius * rim, ""));
    for (int bearing = 0; bearing < 360; bearing += 30)
        out.put(line(centre, on_circle(rim, bearing)));
    out.put(circle(centre, rim, " stroke=\"#2c3e50\" stroke-width=\"12\""));
    out.put("</g>\n");

    // The bearing scale: a tick every 5 degrees, a longer one every 10, a
    // figure every 10 (the ones every 30 in bold).
    out.put("<g stroke=\"#2c3e50\" stroke-width=\"8\">\n");
    for (int bearing = 0; bearing < 360; bearing += 5)
        out.put(line(on_circle(rim + 0.6, bearing), on_circle(rim + (bearing % 10 ? tick_short : tick_long), bearing)));
    out.put("</g>\n<g fill=\"#2c3e50\" font-size=\"" + number(bearing_font) + "\" text-anchor=\"middle\">\n");
    for (int bearing = 0; bearing < 360; bearing += 10) {
        map_point at = bearing_label_at(bearing);
        out.put("<text x=\"" + number(at.x) + "\" y=\"" + number(at.y + 0.36 * bearing_font) + "\"" +
                (bearing % 30 ? "" : " font-weight=\"bold\"") + ">" + std::to_string(bearing) + "\xC2\xB0</text>\n");
    }
    out.put("</g>\n<g fill=\"#4a6074\" font-size=\"" + number(ring_label_font) + "\">\n");
    for (const ring_label& label : ring_labels())
        out.put("<text x=\"" + number(label.at.x) + "\" y=\"" + number(label.at.y) + "\">" + label.text + "</text>\n");
    out.put("</g>\n");
}

std::vector<station_map::ring_label> station_map::ring_labels() const
{
    // Beside the north, east, south or west spoke, whichever has the
    // fewest stations under the figures: north when there are no labels.
    const double step = ring_step_km(), radius = projection_.rim_km();
    std::vector<ring_label> best;
    std::size_t least = SIZE_MAX;
    for (int bearing = 0; bearing < 360 && least > 0; bearing += 90) {
        std::vector<ring_label> labels;
        std::size_t covered = 0;
        for (double km = step; km < radius - step / 4; km += step) {
            map_point crossing = on_circle(km / radius * rim, bearing);
            ring_label label{std::to_string(static_cast<long>(km)) + " km", {crossing.x + 2, crossing.y - 2}, {}};
            label.box = {label.at.x - 1, label.at.y - ring_label_font * 0.8,
                         label.at.x + 1 + label_text_width(label.text, ring_label_font), label.at.y + 2};
            if (labelled())
                for (const station& s : labelled_)
                    covered += s.at.x > label.box.left - 2 && s.at.x < label.box.right + 2 &&
                               s.at.y > label.box.top - 2 && s.at.y < label.box.bottom + 2;
            labels.push_back(std::move(label));
        }
        if (covered < least) {
            least = covered;
            best = std::move(labels);
        }
        if (!labelled())
            break;
    }
    return best;
}

void station_map::write_stations(common::text_writer& out, std::size_t& left_out) const
{
    // The own station first: the dots of the nearest stations stay visible
    // over it.
    out.put(circle(centre, marker_radius,
                   " fill=\"#ffffff\" stroke=\"#000000\" stroke-width=\"" + number(marker_stroke) + "\""));
    write_rim_marks(out);
    if (!labelled()) {
        write_dense_dots(out, dots_, dot_colour);
        write_dense_dots(out, suspect_dots_, suspect_colour);
        return;
    }

    // The labels, nearest stations first: where most stations are, they
    // get the places beside their dots.
    std::vector<std::size_t> order(labelled_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [this](std::size_t a, std::size_t b) { return labelled_[a].angle < labelled_[b].angle; });
    std::vector<layout_circle> dots;
    std::vector<label_request> requests;
    std::vector<std::string> texts;
    texts.reserve(order.size());
    for (std::size_t i : order) {
        const station& s = labelled_[i];
        dots.push_back({s.at.x * chart::units, s.at.y * chart::units,
                        (s.suspect ? suspect_radius + suspect_stroke / 2 : dot_radius) * chart::units});
        texts.push_back(xml_text(s.tag));
    }
    for (std::size_t k = 0; k < order.size(); ++k)
        requests.push_back({dots[k].x, dots[k].y, labelled_[order[k]].tag});
    for (std::size_t bin = 0; bin < rim_bins; ++bin)
        if (rim_marks_.test(bin)) {
            map_point mid = on_circle(rim - rim_mark_length / 2, (static_cast<double>(bin) + 0.5) / 10);
            // The circle round the dash.
            dots.push_back({mid.x * chart::units, mid.y * chart::units,
                            std::hypot(rim_mark_length / 2, rim_mark_width / 2) * chart::units});
        }

    label_layout_settings settings{};
    settings.font_size = label_font * chart::units;
    settings.dot_radius = (suspect_radius + suspect_stroke / 2) * chart::units;
    settings.leader_width = leader_width * chart::units;
    settings.canvas = units_box(centre.x - rim, centre.y - rim, centre.x + rim, centre.y + rim);
    settings.marker = {centre.x * chart::units, centre.y * chart::units, (marker_radius + marker_stroke / 2) * chart::units};
    // The scale's ticks and figures and the rings' figures stay clear.
    for (int bearing = 0; bearing < 360; bearing += 5) {
        map_point a = on_circle(rim, bearing), b = on_circle(rim + tick_long + 1, bearing);
        settings.reserved.push_back(units_box(std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1, std::max(a.x, b.x) + 1,
                                              std::max(a.y, b.y) + 1));
    }
    for (int bearing = 0; bearing < 360; bearing += 10) {
        map_point at = bearing_label_at(bearing);
        double half = label_text_width(std::to_string(bearing) + "0", bearing_font) / 2 + 1;
        settings.reserved.push_back(units_box(at.x - half, at.y - bearing_font * 0.5, at.x + half, at.y + bearing_font * 0.5));
    }
    for (const ring_label& label : ring_labels())
        settings.reserved.push_back(units_box(label.box.left, label.box.top, label.box.right, label.box.bottom));
    const std::vector<placed_label> placed = place_labels(dots, requests, settings);

    out.put("<path fill=\"none\" stroke=\"#555555\" stroke-width=\"" + number(leader_width) + "\" d=\"");
    for (std::size_t k = 0; k < placed.size(); ++k) {
        if (placed[k].fit != label_fit::leader)
            continue;
        // Relative, as every path of the chart: whole tenths of a pixel.
        long x = std::lround(dots[k].x), y = std::lround(dots[k].y);
        long dx = std::lround(placed[k].leader_x) - x, dy = std::lround(placed[k].leader_y) - y;
        out.put_plain('M' + std::to_string(x) + ' ' + std::to_string(y) + 'l' + std::to_string(dx) + ' ' +
                      std::to_string(dy));
    }
    out.put("\"/>\n");

    // All plain dots in one path, each a stroke a tenth of a pixel long with
    // round ends; the suspect ones as orange rings.
    out.put(std::string("<path fill=\"none\" stroke=\"") + dot_colour + "\" stroke-width=\"" +
            number(2 * dot_radius) + "\" stroke-linecap=\"round\" d=\"");
    for (std::size_t k = 0; k < order.size(); ++k)
        if (!labelled_[order[k]].suspect)
            out.put_plain('M' + number(labelled_[order[k]].at.x) + ' ' + number(labelled_[order[k]].at.y) + "h1");
    out.put("\"/>\n");
    out.put(std::string("<g fill=\"#ffffff\" stroke=\"") + suspect_colour + "\" stroke-width=\"" +
            number(suspect_stroke) + "\">\n");
    for (std::size_t k = 0; k < order.size(); ++k)
        if (labelled_[order[k]].suspect)
            out.put(circle(labelled_[order[k]].at, suspect_radius, ""));
    out.put("</g>\n");

    out.put("<g fill=\"#1f2d3a\" font-size=\"" + number(label_font) + "\">\n");
    for (std::size_t k = 0; k < placed.size(); ++k) {
        if (placed[k].fit == label_fit::left_out) {
            ++left_out;
            continue;
        }
        out.put("<text x=\"" + std::to_string(std::lround(placed[k].text_x)) + "\" y=\"" +
                std::to_string(std::lround(placed[k].text_y)) + "\">" + texts[k] + "</text>\n");
    }
    out.put("</g>\n");
}

void station_map::write_dense_dots(common::text_writer& out, const bit_grid& grid, const char* colour) const
{
    out.put(std::string("<path fill=\"none\" stroke=\"") + colour + "\" stroke-width=\"" +
            number(2 * dense_dot_radius) + "\" stroke-linecap=\"round\" d=\"");
    const double left = centre.x - rim - 1, top = centre.y - rim - 1;
    std::string row_text;
    long last_x = 0, last_y = 0;
    bool first = true;
    for (std::size_t row = 0; row < grid_size_; ++row) {
        row_text.clear();
        for (std::size_t column = 0; column < grid_size_; ++column) {
            if (!grid.test(row * grid_size_ + column))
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
}

void station_map::write_rim_marks(common::text_writer& out) const
{
    if (beyond_ == 0)
        return;
    out.put(std::string("<path fill=\"none\" stroke=\"") + dot_colour + "\" stroke-width=\"" + number(rim_mark_width) +
            "\" d=\"");
    for (std::size_t bin = 0; bin < rim_bins; ++bin)
        if (rim_marks_.test(bin)) {
            double bearing = (static_cast<double>(bin) + 0.5) / 10;
            map_point a = on_circle(rim - rim_mark_length, bearing), b = on_circle(rim, bearing);
            long x = to_units(a.x), y = to_units(a.y);
            out.put_plain('M' + std::to_string(x) + ' ' + std::to_string(y) + 'l' + std::to_string(to_units(b.x) - x) +
                          ' ' + std::to_string(to_units(b.y) - y));
        }
    out.put("\"/>\n");
}

void station_map::write_title_and_legend(common::text_writer& out, std::size_t left_out) const
{
    const double middle = chart::width / 2;
    auto text = [&out](double x, double y, double size, const std::string& attributes, const std::string& content) {
        out.put("<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" font-size=\"" + number(size) + "\"" +
                attributes + ">" + content + "</text>\n");
    };
    const std::string centred = " text-anchor=\"middle\" fill=\"#000000\"";
    if (title_.empty()) {
        text(middle, 44, 26, centred, xml_text(own_line_));
    } else {
        // A title wider than the page is drawn smaller, down to 10 pixels,
        // and then cut short (measured with every byte beyond ASCII as a
        // character of its own, so rather too wide than too narrow).
        const double widest = chart::width - 60;
        double size = 26;
        if (label_text_width(title_, size) > widest)
            size = std::max(10.0, size * widest / label_text_width(title_, size));
        std::string shown = title_;
        const std::string ellipsis = "\xE2\x80\xA6";
        while (!shown.empty() && label_text_width(shown, size) > widest) {
            if (shown.size() >= ellipsis.size() && shown.compare(shown.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0)
                shown.resize(shown.size() - ellipsis.size());
            shown = std::string(common::cut_utf8(shown, shown.size() - 1)) + ellipsis;
        }
        text(middle, 36, size, centred, xml_utf8(shown));
        text(middle, 64, 18, centred, xml_text(own_line_));
    }
    text(middle, 88, 13, " text-anchor=\"middle\" fill=\"#333333\"",
         "Mittabstandstreue Azimutalkarte: Entfernung in km, Richtung in Grad von Nord");

    // The legend: what the marks mean on the left, the scale on the right.
    const std::string plain = " fill=\"#1f2d3a\"";
    const double row = 19, symbol_x = 80, text_x = 92;
    double y = legend_top;
    out.put(circle({symbol_x, y - 4}, dot_radius, std::string(" fill=\"") + dot_colour + "\""));
    // Those beyond the rim have a line of their own below.
    text(text_x, y, 13, plain,
         count_text(stations_ - beyond_, "Station", "Stationen") + (labelled() ? ": Punkt mit Kennung" : ""));
    y += row;
    out.put(circle({symbol_x, y - 4}, suspect_radius,
                   std::string(" fill=\"#ffffff\" stroke=\"") + suspect_colour + "\" stroke-width=\"" +
                       number(suspect_stroke) + "\""));
    text(text_x, y, 13, plain,
         count_text(suspect_, "Station", "Stationen") + " aus Zeilen mit Warnung: Lage fraglich");
    y += row;
    if (!full_) {
        out.put("<path stroke=\"" + std::string(dot_colour) + "\" stroke-width=\"" + number(rim_mark_width) + "\" d=\"M" +
                number(symbol_x) + ' ' +
                number(y - 8) + "v" + number(rim_mark_length) + "\"/>\n");
        text(text_x, y, 13, plain,
             count_text(beyond_, "Station", "Stationen") + " weiter als der Rand: Strich am Rand in ihrer Richtung");
        y += row;
    }
    if (labelled())
        text(text_x, y, 13, plain, count_text(left_out, "Kennung", "Kennungen") + " ohne Platz");
    else
        text(text_x, y, 13, plain, "mehr als " + std::to_string(most_labels) + " Stationen: Punkte ohne Kennung");

    const double right = chart::width - 80;
    const std::string flush_right = " text-anchor=\"end\" fill=\"#1f2d3a\"";
    y = legend_top;
    text(right, y, 13, flush_right, "Ringe alle " + std::to_string(static_cast<long>(ring_step_km())) + " km");
    y += row;
    text(right, y, 13, flush_right,
         full_ ? "Rand: Gegenpunkt, " + std::to_string(std::lround(projection_.rim_km())) + " km"
               : "Rand: " + std::to_string(std::lround(projection_.rim_km())) + " km");
    y += row;
    text(right, y, 13, flush_right, "Land: Natural Earth");
}

}  // namespace divaviv
