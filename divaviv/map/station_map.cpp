// SPDX-License-Identifier: MIT
#include "station_map.h"

#include "label_font.h"
#include "label_layout.h"
#include "land_outline.h"
#include "map_layers.h"
#include "station_marks.h"
#include "station_text.h"
#include "svg_path.h"
#include "text_basics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <utility>

namespace divaviv {
namespace {

// Used to turn degrees into radians for drawing and back for the bins; as an angle it is also the
// rim of a full map, half a turn from the centre to the antipode.
constexpr double pi = std::numbers::pi;
constexpr map_point centre = chart::centre;
constexpr double rim = chart::rim;

using chart::dot_radius, chart::label_font, chart::leader_width, chart::marker_radius, chart::marker_stroke,
    chart::rim_mark_length, chart::rim_mark_width, chart::suspect_radius, chart::suspect_stroke;

// Sizes in pixels.
constexpr double dense_dot_radius = 0.8;    // one per pixel, when there are too many to label
constexpr double tick_short = 5, tick_long = 9;  // the bearing scale, outside the rim
constexpr double bearing_font = 11;
constexpr double bearing_label_radius = rim + 19;
constexpr double ring_label_font = 9;
constexpr double legend_top = 1062, legend_row = 19, legend_font = 13;
constexpr double mark_x = 80;  // the middle of a legend row's mark
constexpr double legend_mark_step = 10;  // between the marks of one legend row

constexpr const char* dot_colour = "#c0392b";

// A bin is about 0.77 pixels long on a rim of radius 440, narrower than the 1.2 pixel dash, so
// stations merged into one bin lose no visible detail and a list of any length gives at most 3600
// dashes.
constexpr std::size_t rim_bins = 3600;  // tenths of a degree of bearing

// Marks a text cut short.
constexpr std::string_view ellipsis = "\xE2\x80\xA6";


// Text for XML of characters the map shows (label_text, or ASCII of its
// own): the markup characters escaped, a control byte that slipped through
// as '?'.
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
            out += common::is_control(c) ? '?' : c;
    }
    return out;
}

// The length of the UTF-8 character at the start of `text` that XML takes
// as a character, or 0: controls but tab, C1 controls, U+FFFE and U+FFFF
// are none.
std::size_t xml_character_length(std::string_view text)
{
    // A decoded length of 0 is passed on as 0, so the caller has one test for bytes that do not
    // decode and for characters XML does not take.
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
    // Each round removes at least one byte, so the loop ends on any input. After a bad byte only
    // that byte is dropped and decoding starts again at the next, which keeps the good characters
    // behind it.
    while (!text.empty()) {
        std::size_t length = xml_character_length(text);
        if (length == 0) {
            out += '?';
            text.remove_prefix(1);
            continue;
        }
        // The markup characters are all single bytes in UTF-8, so a longer sequence can be copied
        // as it stands and only length 1 needs escaping.
        if (length == 1)
            out += xml_text(text.substr(0, 1));
        else
            out += text.substr(0, length);
        text.remove_prefix(length);
    }
    return out;
}

// Bearings run clockwise from north while y grows downwards, hence sine for x and minus cosine for
// y: radius 440 at 90 degrees gives (940, 580), at 0 degrees (500, 140).
map_point on_circle(double radius, double bearing_degrees)
{
    const double b = bearing_degrees * pi / 180;
    return {centre.x + radius * std::sin(b), centre.y - radius * std::cos(b)};
}

// `rest` is put directly behind the last attribute, so it must be empty or begin with a space, and
// its values must already be escaped and in tenths of a pixel.
std::string circle(map_point at, double radius, const std::string& rest)
{
    return "<circle cx=\"" + number(at.x) + "\" cy=\"" + number(at.y) + "\" r=\"" + number(radius) + "\"" + rest +
           "/>\n";
}

// Carries no style of its own: stroke and width come from the group it is written into.
std::string line(map_point from, map_point to)
{
    return "<line x1=\"" + number(from.x) + "\" y1=\"" + number(from.y) + "\" x2=\"" + number(to.x) + "\" y2=\"" +
           number(to.y) + "\"/>\n";
}

// The label layout works in the file's units, the chart's constants are pixels; every box handed
// to the layout passes through here so the two scales do not mix.
layout_box units_box(double left, double top, double right, double bottom)
{
    return {left * chart::units, top * chart::units, right * chart::units, bottom * chart::units};
}

// Where the text of a bearing label is centred.
map_point bearing_label_at(int bearing) { return on_circle(bearing_label_radius, bearing); }

std::string count_text(std::uint64_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + ' ' + std::string(count == 1 ? one : many);
}

}  // namespace

// Stations within a pixel of each other: one dot, labelled with the first.
struct station_map::shared_dot {
    std::vector<std::size_t> members;  // into labelled_, nearest first
    bool suspect = true;               // all of them
    station_mark mark;                 // of every one of them
    placed_label label{};
    std::string text;                  // the first's tag, and "+N" for the others
};

// Where the stations go: one dot for those within a pixel of each other,
// its label on the chart where there is room, every station not named there
// in the list under it.
struct station_map::placement {
    // The order is shared with the label requests, so an index here is also the index of the label
    // that comes back.
    std::vector<shared_dot> dots;     // nearest first, as the labels were placed
    // At most `most_listed` entries. They are chosen by nearness and put in order of bearing
    // afterwards.
    std::vector<std::size_t> listed;  // into labelled_, by bearing
    // Counts the listed ones too, so the excess over `listed.size()` is the number the closing
    // line of the list reports.
    std::size_t without_room = 0;     // stations not named on the chart: listed and counted
    // Stays 0 unless there are more unnamed stations than the list takes.
    std::uint16_t counted_from_km = 0;  // the nearest of those only counted
    // The list's columns: widths in pixels.
    std::size_t columns = 0, rows = 0;
    // `tag_width` is that of the widest listed tag; `column_width` adds the bearing, the distance
    // and the gap to the next column.
    double tag_width = 0, column_width = 0;
    double page_height = chart::height;
};

namespace {

constexpr double list_font = 11, list_row = 14;
constexpr double list_left = 80, list_right = chart::width - 80, list_column_gap = 20;

// "359°" and " 20016 km", as wide as they may be drawn (label_font counts
// the degree sign as '?', which is wider).
const double bearing_width = label_text_width(" 359?", list_font);
const double distance_width = label_text_width(" 20016 km", list_font);

// The sign is written as its two UTF-8 bytes, matching the encoding declared in the file's first
// line. The result is finished text and must not go through `xml_text`, which would turn both
// bytes into '?'.
std::string degrees(std::uint16_t bearing) { return std::to_string(bearing) + "\xC2\xB0"; }

}  // namespace

std::string map_position_text(double north, double east, map_language language)
{
    auto part = [](double value, std::string_view positive, std::string_view negative) {
        std::string digits = common::fixed_point(std::abs(value), 2);
        bool zero = digits.find_first_not_of("0.") == std::string::npos;
        return digits + std::string(value < 0 && !zero ? negative : positive);
    };
    return part(north, "N", "S") + ' ' + part(east, map_words(language, map_word::east_letter), "W");
}

station_map::station_map(const locator_position& own, std::string_view locator_as_typed, const map_options& options)
    : projection_(own.latitude, own.longitude, centre, rim,
                  options.radius_km > 0 ? options.radius_km / earth_radius_km : pi),
      options_(options), full_(!(options.radius_km > 0)),
      own_line_(std::string(common::cut_utf8(locator_as_typed, 16)) + "  " +
                map_position_text(own.latitude, own.longitude, options.language)),
      title_(common::cut_utf8(options.title, longest_title)), grid_size_(static_cast<std::size_t>(2 * rim) + 2)
{
    dots_.bits.resize((grid_size_ * grid_size_ + 63) / 64);
    suspect_dots_.bits.resize(dots_.bits.size());
    confirmed_dots_.bits.resize(dots_.bits.size());
    worked_dots_.bits.resize(dots_.bits.size());
    rim_marks_.bits.resize(rim_bins / 64 + 1);
}

void station_map::add(const converted_record& converted, station_mark mark)
{
    const station_record& record = converted.record;
    const great_circle_course& course = converted.course;
    const bool suspect = converted.report.any();
    ++stations_;
    if (!std::isfinite(record.latitude) || !std::isfinite(record.longitude))
        return;  // a list's numbers never are; nothing to draw
    suspect_ += suspect;
    ++marked_[static_cast<std::size_t>(mark.status)][mark.entity];
    // Past the labelled stations a full map keeps only a plain station's
    // pixel. The course's own terms place it with no trigonometric call of
    // the projection's (for 2,000,000 stations the map then adds 0.06 s to
    // the run, not 0.14 s), and place() decides only what lies within a
    // millionth of a pixel of an edge, so that every pixel is the one
    // place() gives.
    if (full_ && on_disc_ >= most_labels && !mark.entity)
        if (const std::optional<map_point> near = projection_.place_from_course(converted.latitude, converted.terms))
            if (const std::optional<std::size_t> bit = pixel_clear_of_edges(*near)) {
                dense_dots(suspect, mark.status).set(*bit);
                ++on_disc_;
                if (!labelled_.empty())
                    std::vector<station>().swap(labelled_);
                return;
            }
    const azimuthal_projection::placed placed = projection_.place(record.latitude, record.longitude, converted.latitude);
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
    // A log's entities are drawn as marks of their own, also among the
    // density's dots; the others by status, each pixel in the best.
    if (!mark.entity)
        dense_dots(suspect, mark.status).set(pixel_of(placed.point));
    // What is drawn one by one is kept: the stations while there are few
    // enough to label, a log's entities always.
    const bool labelled_still = ++on_disc_ <= most_labels;
    if (!labelled_still && !labelled_.empty())
        std::vector<station>().swap(labelled_);
    if (!labelled_still && !mark.entity)
        return;
    const std::string utf8 = station_text_as_utf8(record.name);
    std::string name(common::cut_utf8(utf8, longest_name));
    if (name.size() < utf8.size())
        name += ellipsis;
    station shown{placed.point, placed.angle, label_text(record.tag, longest_tag), std::move(name), course, suspect,
                  mark};
    if (mark.entity)
        entities_.push_back(shown);
    if (labelled_still)
        labelled_.push_back(std::move(shown));
}

// One dot per pixel for a map with too many stations to label: at the
// pixel's middle, so within 0.71 pixels of the place.
std::size_t station_map::pixel_of(map_point at) const
{
    const double left = centre.x - rim - 1, top = centre.y - rim - 1, last = static_cast<double>(grid_size_ - 1);
    auto column = static_cast<std::size_t>(std::clamp(at.x - left, 0.0, last));
    auto row = static_cast<std::size_t>(std::clamp(at.y - top, 0.0, last));
    return row * grid_size_ + column;
}

// The pixel of a point that lies a millionth of a pixel or more inside it,
// away from every edge of it and of the grid; nothing where not.
std::optional<std::size_t> station_map::pixel_clear_of_edges(map_point at) const
{
    constexpr double clearance = 1e-6;
    const double left = centre.x - rim - 1, top = centre.y - rim - 1, last = static_cast<double>(grid_size_ - 1);
    for (double offset : {at.x - left, at.y - top})
        if (!(offset > clearance && offset < last - clearance) || offset - std::floor(offset) < clearance ||
            offset - std::floor(offset) > 1 - clearance)
            return std::nullopt;
    return pixel_of(at);
}

station_map::bit_grid& station_map::dense_dots(bool suspect, qso_status status)
{
    return suspect                             ? suspect_dots_
           : status == qso_status::unknown   ? dots_
           : status == qso_status::confirmed ? confirmed_dots_
                                             : worked_dots_;
}

double station_map::ring_step_km() const
{
    // The least round step of the reader's unit that gives at most seven
    // rings inside the rim.
    static constexpr double steps[] = {10, 20, 25, 50, 100, 200, 250, 500, 1000, 2000, 2500, 5000};
    const double radius = projection_.rim_km() / km_per_unit();
    for (double step : steps)
        if (std::floor((radius - step / 4) / step) <= 7)
            return step * km_per_unit();
    return 5000 * km_per_unit();
}

std::string station_map::distance_text(double km) const
{
    return std::to_string(std::lround(km / km_per_unit())) +
           (options_.unit == distance_unit::miles ? " mi" : " km");
}

// The result line's kilometres; in miles from the station's own angle, not
// from the rounded kilometres.
std::string station_map::station_distance(const station& s) const
{
    if (options_.unit == distance_unit::kilometres)
        return std::to_string(s.course.distance) + " km";
    return distance_text(s.angle * earth_radius_km);
}

bool station_map::squares() const { return options_.grid && !full_ && projection_.rim_km() <= 3000; }

// The rows write_legend writes on the left, and write_layer_legend.
std::size_t station_map::legend_rows() const
{
    // The marks' rows, a list's two or a log's, then the labels' row.
    const std::size_t marks = shows_log() ? log_legend_rows() + (suspect_ > 0 ? 1 : 0) : 2;
    return marks + 1 + (full_ ? 0 : 1) + (options_.time ? 3 : 0) + (options_.grid ? 1 : 0);
}

// Four rows fit above the list's place on the page as it has always been;
// each further row moves the list, and the page's end, down by a row.
double station_map::list_top() const
{
    return chart::height - 18 + legend_row * static_cast<double>(std::max<std::size_t>(legend_rows(), 4) - 4);
}

void station_map::write(common::text_writer& out) const
{
    const placement placed = place_stations();
    write_page(out, placed.page_height);
    out.put(circle(centre, rim, " fill=\"#d6e8f5\""));
    const land_paths land = trace_land(projection_);
    out.put("<path fill=\"#efe4c6\" fill-rule=\"evenodd\" d=\"");
    out.put_plain(land.fill);
    out.put("\"/>\n<path fill=\"none\" stroke=\"#9a8758\" stroke-width=\"6\" stroke-linejoin=\"round\" d=\"");
    out.put_plain(land.outline);
    out.put("\"/>\n");
    write_layers(out);
    write_frame(out);
    write_grid_labels(out, placed);
    write_stations(out, placed);
    write_title(out);
    write_legend(out, placed);
    write_list(out, placed);
    out.put("</svg>\n");
}

page_fit station_map::page_fit_of(double page_height) const
{
    return fit_on_paper(*options_.page, chart::width, page_height, projection_.rim_km() / rim, options_.unit);
}

void station_map::write_page(common::text_writer& out, double page_height) const
{
    out.put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" ");
    if (!options_.page) {
        out.put("width=\"" + std::to_string(static_cast<int>(chart::width)) + "\" height=\"" +
                std::to_string(static_cast<int>(page_height)) + "\" viewBox=\"0 0 " + number(chart::width) + ' ' +
                number(page_height) + "\" font-family=\"sans-serif\">\n");
        out.put("<title>" + (title_.empty() ? "" : xml_utf8(title_) + ": ") + xml_text(own_line_) + "</title>\n");
        out.put("<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n");
        return;
    }
    // On paper the viewBox is the whole page, the drawing centred in it; a
    // browser that prints the map is told the page's size and no margins.
    const paper& page = *options_.page;
    const page_fit fit = page_fit_of(page_height);
    auto units = [](double pixels) { return common::fixed_point(pixels * chart::units, 3); };
    const std::string view = units(fit.left) + ' ' + units(fit.top) + ' ' + units(fit.width) + ' ' + units(fit.height);
    out.put("width=\"" + std::string(page.width) + "\" height=\"" + std::string(page.height) + "\" viewBox=\"" + view +
            "\" font-family=\"sans-serif\">\n");
    out.put("<title>" + (title_.empty() ? "" : xml_utf8(title_) + ": ") + xml_text(own_line_) + "</title>\n");
    out.put("<style>@page { size: " + std::string(page.width) + ' ' + std::string(page.height) +
            "; margin: 0 }</style>\n");
    out.put("<rect x=\"" + units(fit.left) + "\" y=\"" + units(fit.top) + "\" width=\"" + units(fit.width) +
            "\" height=\"" + units(fit.height) + "\" fill=\"#ffffff\"/>\n");
}

void station_map::write_layers(common::text_writer& out) const
{
    if (options_.grid)
        write_grid_lines(out, projection_, squares());
    if (options_.time) {
        const sun_position sun = sun_at(*options_.time);
        write_night_side(out, projection_, sun,
                         std::string(say(map_word::subsolar)) + ": " +
                             map_position_text(sun.subsolar_north, sun.subsolar_east, options_.language));
    }
}

void station_map::write_grid_labels(common::text_writer& out, const placement& placed) const
{
    if (!options_.grid)
        return;
    // Clear of every station's label, dot and leader, the frame's figures
    // and the sun's mark.
    grid_obstacles obstacles;
    const label_layout_settings settings = label_settings(placed.dots);
    obstacles.boxes = settings.reserved;
    obstacles.circles.push_back(settings.marker);
    if (labelled()) {
        obstacles.circles = label_obstacle_dots(placed.dots);
        obstacles.circles.push_back(settings.marker);
        for (const shared_dot& d : placed.dots) {
            if (d.label.fit == label_fit::left_out)
                continue;
            obstacles.boxes.push_back(d.label.box);
            if (d.label.fit == label_fit::leader) {
                const map_point at = labelled_[d.members.front()].at;
                obstacles.leaders.push_back(
                    {at.x * chart::units, at.y * chart::units, d.label.leader_x, d.label.leader_y});
            }
        }
    }
    ::divaviv::write_grid_labels(out, place_grid_labels(projection_, squares(), obstacles));
}

void station_map::write_frame(common::text_writer& out) const
{
    // The step and the quarter-step rule must be the same as in `ring_labels`, or figures would
    // stand where no ring is drawn.
    const double step = ring_step_km(), radius = projection_.rim_km();
    out.put("<g fill=\"none\" stroke=\"#6d8296\" stroke-width=\"5\">\n");
    // Distances from the centre are true to scale on this projection, so a ring's radius is a
    // plain proportion: 400 km of 1000 is 176 pixels. The steps are whole numbers, so adding them
    // up gathers no error.
    for (double km = step; km < radius - step / 4; km += step)
        out.put(circle(centre, km / radius * rim, ""));
    for (int bearing = 0; bearing < 360; bearing += 30)
        out.put(line(centre, on_circle(rim, bearing)));
    // Comes after the rings and spokes so that it covers the spokes' ends; its own stroke
    // attributes override those of the group.
    out.put(circle(centre, rim, " stroke=\"#2c3e50\" stroke-width=\"12\""));
    out.put("</g>\n");

    // The bearing scale: a tick every 5 degrees, a longer one every 10, a
    // figure every 10 (the ones every 30 in bold).
    out.put("<g stroke=\"#2c3e50\" stroke-width=\"8\">\n");
    // The ticks start 0.6 pixels outside the rim, half the width of its 1.2 pixel stroke, and so
    // touch its outer edge.
    for (int bearing = 0; bearing < 360; bearing += 5)
        out.put(line(on_circle(rim + 0.6, bearing), on_circle(rim + (bearing % 10 ? tick_short : tick_long), bearing)));
    out.put("</g>\n<g fill=\"#2c3e50\" font-size=\"" + number(bearing_font) + "\" text-anchor=\"middle\">\n");
    for (int bearing = 0; bearing < 360; bearing += 10) {
        // SVG sets text on its baseline, so the figure is lowered by 0.36 of the font size, about
        // 4 pixels, to bring its middle to the point.
        map_point at = bearing_label_at(bearing);
        out.put("<text x=\"" + number(at.x) + "\" y=\"" + number(at.y + 0.36 * bearing_font) + "\"" +
                (bearing % 30 ? "" : " font-weight=\"bold\"") + ">" + std::to_string(bearing) + "\xC2\xB0</text>\n");
    }
    out.put("</g>\n<g fill=\"#4a6074\" font-size=\"" + number(ring_label_font) + "\">\n");
    // `place_stations` reserved room for these same figures; both get them from one function, so
    // the labels stay clear of what is drawn here.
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
            ring_label label{distance_text(km), {crossing.x + 2, crossing.y - 2}, {}};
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

station_map::placement station_map::place_stations() const
{
    placement placed;
    // Without a list the page ends under the legend's last row.
    placed.page_height = list_top() + 18;
    if (!labelled())
        return placed;
    placed.dots = shared_dots();
    // A label for each dot, nearest first, clear of every dot, the rim's
    // marks and the frame's figures.
    const std::vector<layout_circle> dots = label_obstacle_dots(placed.dots);
    std::vector<label_request> requests;
    for (std::size_t k = 0; k < placed.dots.size(); ++k)
        requests.push_back({dots[k].x, dots[k].y, placed.dots[k].text});
    const std::vector<placed_label> labels = place_labels(dots, requests, label_settings(placed.dots));
    for (std::size_t k = 0; k < placed.dots.size(); ++k)
        placed.dots[k].label = labels[k];
    choose_listed(placed);
    lay_out_list(placed);
    return placed;
}

std::vector<station_map::shared_dot> station_map::shared_dots() const
{
    // Nearest stations first: where most stations are, they get the places
    // beside their dots.
    std::vector<std::size_t> order(labelled_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [this](std::size_t a, std::size_t b) { return labelled_[a].angle < labelled_[b].angle; });
    // Stations within a pixel of a dot's first station share its dot where
    // they are marked alike, so that no status hides under another: the
    // dots by the pixel their first station lies in.
    std::vector<shared_dot> dots;
    std::map<std::pair<long, long>, std::vector<std::size_t>> dots_in_pixel;
    for (std::size_t i : order) {
        const map_point at = labelled_[i].at;
        const station_mark mark = labelled_[i].mark;
        const long column = std::lround(std::floor(at.x)), row = std::lround(std::floor(at.y));
        std::size_t shared = SIZE_MAX;
        for (long dy = -1; dy <= 1; ++dy)
            for (long dx = -1; dx <= 1; ++dx) {
                auto found = dots_in_pixel.find({column + dx, row + dy});
                if (found == dots_in_pixel.end())
                    continue;
                for (std::size_t d : found->second) {
                    const map_point first = labelled_[dots[d].members.front()].at;
                    if (std::hypot(first.x - at.x, first.y - at.y) < 1 && dots[d].mark.status == mark.status &&
                        dots[d].mark.entity == mark.entity)
                        shared = std::min(shared, d);
                }
            }
        if (shared == SIZE_MAX) {
            shared = dots.size();
            dots.emplace_back();
            dots.back().mark = mark;
            dots_in_pixel[{column, row}].push_back(shared);
        }
        dots[shared].members.push_back(i);
        dots[shared].suspect = dots[shared].suspect && labelled_[i].suspect;
    }
    for (shared_dot& d : dots) {
        const station& first = labelled_[d.members.front()];
        d.text = first.tag + (d.members.size() > 1 ? " +" + std::to_string(d.members.size() - 1) : "");
    }
    return dots;
}

std::vector<layout_circle> station_map::label_obstacle_dots(const std::vector<shared_dot>& shared) const
{
    // The stations' dots as drawn, in the order of `shared`, then the rim's marks.
    std::vector<layout_circle> dots;
    for (const shared_dot& d : shared) {
        const station& first = labelled_[d.members.front()];
        dots.push_back({first.at.x * chart::units, first.at.y * chart::units,
                        mark_radius(kind_of(d.mark, d.suspect)) * chart::units});
    }
    for (std::size_t bin = 0; bin < rim_bins; ++bin)
        if (rim_marks_.test(bin)) {
            map_point mid = on_circle(rim - rim_mark_length / 2, (static_cast<double>(bin) + 0.5) / 10);
            // The circle round the dash.
            dots.push_back({mid.x * chart::units, mid.y * chart::units,
                            std::hypot(rim_mark_length / 2, rim_mark_width / 2) * chart::units});
        }
    return dots;
}

label_layout_settings station_map::label_settings(const std::vector<shared_dot>& shared) const
{
    label_layout_settings settings{};
    settings.font_size = label_font * chart::units;
    // Every label keeps as far from its dot as the largest mark needs.
    double largest = mark_radius(mark_kind::suspect);
    for (const shared_dot& d : shared)
        largest = std::max(largest, mark_radius(kind_of(d.mark, d.suspect)));
    settings.dot_radius = largest * chart::units;
    settings.leader_width = leader_width * chart::units;
    settings.canvas = units_box(centre.x - rim, centre.y - rim, centre.x + rim, centre.y + rim);
    settings.marker = {centre.x * chart::units, centre.y * chart::units,
                       (marker_radius + marker_stroke / 2) * chart::units};
    // What the frame draws on or beside the disc stays clear: the scale's
    // ticks and figures and the rings' figures. A layer drawn under the
    // stations adds its own boxes here.
    for (int bearing = 0; bearing < 360; bearing += 5) {
        map_point a = on_circle(rim, bearing), b = on_circle(rim + tick_long + 1, bearing);
        settings.reserved.push_back(units_box(std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1, std::max(a.x, b.x) + 1,
                                              std::max(a.y, b.y) + 1));
    }
    for (int bearing = 0; bearing < 360; bearing += 10) {
        map_point at = bearing_label_at(bearing);
        double half = label_text_width(std::to_string(bearing) + "0", bearing_font) / 2 + 1;
        settings.reserved.push_back(
            units_box(at.x - half, at.y - bearing_font * 0.5, at.x + half, at.y + bearing_font * 0.5));
    }
    for (const ring_label& label : ring_labels())
        settings.reserved.push_back(units_box(label.box.left, label.box.top, label.box.right, label.box.bottom));
    if (options_.time)
        if (const std::optional<map_point> sun = subsolar_point(projection_, sun_at(*options_.time)))
            settings.reserved.push_back(units_box(sun->x - subsolar_radius - 1, sun->y - subsolar_radius - 1,
                                                  sun->x + subsolar_radius + 1, sun->y + subsolar_radius + 1));
    return settings;
}

void station_map::choose_listed(placement& placed) const
{
    // Not named on the chart: the stations of a label without room, and the
    // others of a shared dot. The nearest are listed, by bearing.
    std::vector<std::size_t> unnamed;
    for (const shared_dot& d : placed.dots) {
        const bool named = d.label.fit != label_fit::left_out;
        unnamed.insert(unnamed.end(), d.members.begin() + (named ? 1 : 0), d.members.end());
    }
    std::stable_sort(unnamed.begin(), unnamed.end(),
                     [this](std::size_t a, std::size_t b) { return labelled_[a].angle < labelled_[b].angle; });
    placed.without_room = unnamed.size();
    const std::size_t most = std::min(most_listed, most_listed_on_page(unnamed));
    if (unnamed.size() > most) {
        placed.counted_from_km = UINT16_MAX;
        for (std::size_t k = most; k < unnamed.size(); ++k)
            placed.counted_from_km = std::min(placed.counted_from_km, labelled_[unnamed[k]].course.distance);
        unnamed.resize(most);
    }
    placed.listed = std::move(unnamed);
    std::stable_sort(placed.listed.begin(), placed.listed.end(), [this](std::size_t a, std::size_t b) {
        const great_circle_course &ca = labelled_[a].course, &cb = labelled_[b].course;
        return ca.bearing != cb.bearing ? ca.bearing < cb.bearing : ca.distance < cb.distance;
    });
}

// On paper, the list takes no more rows than fit under the chart at the
// page's width, so that a long list does not shrink the chart; where even
// that is less than a row, a row. The columns are counted for the widest
// tag of all, which the listed ones cannot pass.
std::size_t station_map::most_listed_on_page(const std::vector<std::size_t>& unnamed) const
{
    if (!options_.page || unnamed.empty())
        return SIZE_MAX;
    const paper& page = *options_.page;
    const double tallest = std::max(chart::height, (page.height_mm - 2 * paper_margin_mm) /
                                                       ((page.width_mm - 2 * paper_margin_mm) / chart::width));
    double widest = 0;
    for (std::size_t i : unnamed)
        widest = std::max(widest, label_text_width(labelled_[i].tag, list_font));
    const double columns = std::max(1.0, std::floor((list_right - list_left + list_column_gap) /
                                                    (widest + bearing_width + distance_width + list_column_gap)));
    // The heading, the rows and the line that counts the rest.
    const double rows = std::max(1.0, std::floor((tallest - 12 - list_top()) / list_row) - 2);
    return static_cast<std::size_t>(rows * columns);
}

void station_map::lay_out_list(placement& placed) const
{
    if (placed.listed.empty())
        return;
    // As many columns as fit the widest tag, filled downwards.
    for (std::size_t i : placed.listed)
        placed.tag_width = std::max(placed.tag_width, label_text_width(labelled_[i].tag, list_font));
    placed.column_width = placed.tag_width + bearing_width + distance_width + list_column_gap;
    const double fit = std::floor((list_right - list_left + list_column_gap) / placed.column_width);
    placed.columns = std::clamp<std::size_t>(fit >= 1 ? static_cast<std::size_t>(fit) : 1, 1, placed.listed.size());
    placed.rows = (placed.listed.size() + placed.columns - 1) / placed.columns;
    const std::size_t lines = placed.rows + (placed.without_room > placed.listed.size() ? 1 : 0);
    placed.page_height = list_top() + list_row * static_cast<double>(lines + 1) + 12;
}

namespace {

// The order the marks are drawn in, each kind over those before: the
// best status over the others, what is still needed over all of them,
// and doubt over everything.
constexpr mark_kind drawing_order[] = {mark_kind::listed,           mark_kind::worked,
                                       mark_kind::worked_entity,    mark_kind::confirmed,
                                       mark_kind::confirmed_entity, mark_kind::needed_entity,
                                       mark_kind::suspect};

}  // namespace

// How a log's station went, for its tooltip.
std::string_view station_map::status_words(qso_status status) const
{
    switch (status) {
    case qso_status::unknown:
        break;
    case qso_status::needed:
        return say(map_word::tooltip_needed);
    case qso_status::worked:
        return say(map_word::tooltip_worked);
    case qso_status::confirmed:
        return say(map_word::tooltip_confirmed);
    }
    return "";
}

// A station as its tooltip names it.
std::string station_map::tooltip_line(const station& s) const
{
    return xml_text(s.tag) + (s.name.empty() ? "" : ' ' + xml_utf8(s.name)) + ": " + station_distance(s) + ", " +
           degrees(s.course.bearing) + std::string(status_words(s.mark.status)) +
           (s.suspect ? std::string(say(map_word::tooltip_suspect)) : "");
}

void station_map::write_stations(common::text_writer& out, const placement& placed) const
{
    // The own station first: the dots of the nearest stations stay visible
    // over it.
    out.put(circle(centre, marker_radius,
                   " fill=\"#ffffff\" stroke=\"#000000\" stroke-width=\"" + number(marker_stroke) + "\""));
    write_rim_marks(out);
    if (!labelled() && shows_log()) {
        write_dense_log(out);
        return;
    }
    if (!labelled()) {
        write_dense_dots(out, dots_, dense_colour(mark_kind::listed), "dot");
        write_dense_dots(out, suspect_dots_, dense_colour(mark_kind::suspect), "dot suspect");
        return;
    }
    // The leaders under the dots, the labels over them.
    write_leaders(out, placed);
    write_dots(out, placed);
    write_labels(out, placed);
}

void station_map::write_leaders(common::text_writer& out, const placement& placed) const
{
    out.put("<path class=\"leader\" fill=\"none\" stroke=\"#555555\" stroke-width=\"" + number(leader_width) +
            "\" d=\"");
    for (const shared_dot& d : placed.dots) {
        if (d.label.fit != label_fit::leader)
            continue;
        // Relative, as every path of the chart: whole tenths of a pixel.
        const map_point at = labelled_[d.members.front()].at;
        long x = to_units(at.x), y = to_units(at.y);
        long dx = std::lround(d.label.leader_x) - x, dy = std::lround(d.label.leader_y) - y;
        out.put_plain('M' + std::to_string(x) + ' ' + std::to_string(y) + 'l' + std::to_string(dx) + ' ' +
                      std::to_string(dy));
    }
    out.put("\"/>\n");
}

std::string station_map::tooltip(const shared_dot& dot) const
{
    std::string text = "<title>";
    for (std::size_t m = 0; m < dot.members.size(); ++m) {
        const station& s = labelled_[dot.members[m]];
        if (m > 0)
            text += '\n';
        text += tooltip_line(s);
    }
    return text + "</title>";
}

void station_map::write_dots(common::text_writer& out, const placement& placed) const
{
    // Each dot with its tooltip, naming every station it stands for, in a
    // group for each kind of mark. A station list's map has its two groups
    // always; a log's only those it uses.
    const bool log = shows_log();
    for (mark_kind kind : drawing_order) {
        std::string group;
        for (const shared_dot& d : placed.dots)
            if (kind_of(d.mark, d.suspect) == kind)
                group += mark_element(kind, labelled_[d.members.front()].at, tooltip(d));
        if (group.empty() && (log || (kind != mark_kind::listed && kind != mark_kind::suspect)))
            continue;
        out.put(mark_group(kind) + '\n');
        out.put(group);
        out.put("</g>\n");
    }
}

void station_map::write_labels(common::text_writer& out, const placement& placed) const
{
    out.put("<g class=\"label\" fill=\"#1f2d3a\" font-size=\"" + number(label_font) + "\">\n");
    for (const shared_dot& d : placed.dots) {
        if (d.label.fit == label_fit::left_out)
            continue;
        out.put("<text x=\"" + std::to_string(std::lround(d.label.text_x)) + "\" y=\"" +
                std::to_string(std::lround(d.label.text_y)) + "\">" + xml_text(d.text) + "</text>\n");
    }
    out.put("</g>\n");
}

void station_map::write_list(common::text_writer& out, const placement& placed) const
{
    if (placed.listed.empty())
        return;
    out.put("<g class=\"list\" fill=\"#1f2d3a\" font-size=\"" + number(list_font) + "\">\n");
    const double list_top = this->list_top();
    out.put("<text x=\"" + number(list_left) + "\" y=\"" + number(list_top) + "\" font-weight=\"bold\">" +
            std::string(say(map_word::list_heading)) + "</text>\n");
    for (std::size_t k = 0; k < placed.listed.size(); ++k) {
        const station& s = labelled_[placed.listed[k]];
        const double x = list_left + static_cast<double>(k / placed.rows) * placed.column_width;
        const double y = list_top + list_row * static_cast<double>(k % placed.rows + 1);
        const double bearing_end = x + placed.tag_width + bearing_width, distance_end = bearing_end + distance_width;
        out.put("<text y=\"" + number(y) + "\"><tspan x=\"" + number(x) + "\">" + xml_text(s.tag) +
                "</tspan><tspan x=\"" + number(bearing_end) + "\" text-anchor=\"end\"> " + degrees(s.course.bearing) +
                "</tspan><tspan x=\"" + number(distance_end) + "\" text-anchor=\"end\"> " + station_distance(s) +
                "</tspan></text>\n");
    }
    if (placed.without_room > placed.listed.size())
        out.put("<text x=\"" + number(list_left) + "\" y=\"" +
                number(list_top + list_row * static_cast<double>(placed.rows + 1)) + "\">" +
                map_words(options_.language, map_word::list_more,
                          {std::to_string(placed.without_room - placed.listed.size()),
                           distance_text(placed.counted_from_km)}) +
                "</text>\n");
    out.put("</g>\n");
}

void station_map::write_dense_dots(common::text_writer& out, const bit_grid& grid, const char* colour,
                                   const char* classes) const
{
    out.put(std::string("<path class=\"") + classes + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" +
            number(2 * dense_dot_radius) + "\" stroke-linecap=\"round\" d=\"");
    // The same left and top edges as in `add`, so a bit is drawn in the pixel it was set for, half
    // a pixel in from its edge.
    const double left = centre.x - rim - 1, top = centre.y - rim - 1;
    std::string row_text;
    // Positions are relative to the end of the previous stroke to keep the path short; they carry
    // over from row to row, and just the first dot of the whole grid is absolute.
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
            // The stroke "h1" has moved the pen by one unit, so the next move is measured from x +
            // 1; without that each dot would shift the later ones further right.
            last_x = x + 1;
            last_y = y;
        }
        out.put_plain(row_text);
    }
    out.put("\"/>\n");
}

void station_map::write_dense_log(common::text_writer& out) const
{
    // Each pixel in the best status among its stations; the entities, few,
    // as marks of their own over them, with their tooltips.
    bit_grid worked_only = worked_dots_;
    for (std::size_t w = 0; w < worked_only.bits.size(); ++w)
        worked_only.bits[w] &= ~confirmed_dots_.bits[w];
    write_dense_dots(out, worked_only, dense_colour(mark_kind::worked), mark_classes(mark_kind::worked));
    write_dense_dots(out, confirmed_dots_, dense_colour(mark_kind::confirmed), mark_classes(mark_kind::confirmed));
    if (suspect_ > 0)
        write_dense_dots(out, suspect_dots_, dense_colour(mark_kind::suspect), mark_classes(mark_kind::suspect));
    for (mark_kind kind : drawing_order) {
        std::string group;
        for (const station& e : entities_)
            if (kind_of(e.mark, e.suspect) == kind)
                group += mark_element(kind, e.at,
                                      "<title>" + tooltip_line(e) +
                                          "</title>");
        if (!group.empty())
            out.put(mark_group(kind) + '\n' + group + "</g>\n");
    }
}

void station_map::write_rim_marks(common::text_writer& out) const
{
    // No station beyond the radius means no path element at all, rather than one with empty data.
    if (beyond_ == 0)
        return;
    out.put(std::string("<path class=\"rim\" fill=\"none\" stroke=\"") + dot_colour + "\" stroke-width=\"" +
            number(rim_mark_width) + "\" d=\"");
    for (std::size_t bin = 0; bin < rim_bins; ++bin)
        if (rim_marks_.test(bin)) {
            double bearing = (static_cast<double>(bin) + 0.5) / 10;
            map_point a = on_circle(rim - rim_mark_length, bearing), b = on_circle(rim, bearing);
            // The outer end is taken as the difference of two rounded points, so each dash ends on
            // the rim's rounded point, whatever the rounding did to its start.
            long x = to_units(a.x), y = to_units(a.y);
            out.put_plain('M' + std::to_string(x) + ' ' + std::to_string(y) + 'l' + std::to_string(to_units(b.x) - x) +
                          ' ' + std::to_string(to_units(b.y) - y));
        }
    out.put("\"/>\n");
}

namespace {

// A line of text with its baseline starting at (x, y), in pixels.
void put_text(common::text_writer& out, double x, double y, double size, const std::string& attributes,
              const std::string& content)
{
    out.put("<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" font-size=\"" + number(size) + "\"" +
            attributes + ">" + content + "</text>\n");
}

}  // namespace

// A column of the legend, written row by row from its top: each row a line
// of text, with its mark, if it has one, drawn before it.
class legend_column {
public:
    legend_column(common::text_writer& out, double x, std::string attributes)
        : out_(out), x_(x), attributes_(std::move(attributes))
    {
    }
    // Where the next row's text stands, for its mark.
    double baseline() const { return y_; }
    void row(const std::string& text)
    {
        put_text(out_, x_, y_, legend_font, attributes_, text);
        y_ += legend_row;
    }
    void row(const std::string& mark, const std::string& text)
    {
        out_.put(mark);
        row(text);
    }

private:
    common::text_writer& out_;
    double x_;
    std::string attributes_;
    double y_ = legend_top;
};

void station_map::write_title(common::text_writer& out) const
{
    const double middle = chart::width / 2;
    const std::string centred = " text-anchor=\"middle\" fill=\"#000000\"";
    if (title_.empty()) {
        put_text(out, middle, 44, 26, centred, xml_text(own_line_));
    } else {
        // A title wider than the page is drawn smaller, down to 10 pixels,
        // and then cut short (a character the label font does not have is
        // measured as an em, so rather too wide than too narrow).
        const double widest = chart::width - 60;
        double size = 26;
        if (label_text_width(title_, size) > widest)
            size = std::max(10.0, size * widest / label_text_width(title_, size));
        std::string shown = title_;
        while (!shown.empty() && label_text_width(shown, size) > widest) {
            if (shown.size() >= ellipsis.size() &&
                shown.compare(shown.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0)
                shown.resize(shown.size() - ellipsis.size());
            shown = std::string(common::cut_utf8(shown, shown.size() - 1)).append(ellipsis);
        }
        put_text(out, middle, 36, size, centred, xml_utf8(shown));
        put_text(out, middle, 64, 18, centred, xml_text(own_line_));
    }
    put_text(out, middle, 88, 13, " text-anchor=\"middle\" fill=\"#333333\"",
             map_words(options_.language, map_word::subtitle,
                       {say(options_.unit == distance_unit::miles ? map_word::unit_miles : map_word::unit_km)}));
}

void station_map::write_legend(common::text_writer& out, const placement& placed) const
{
    // What the marks mean on the left, a row each, the mark before its text.
    const map_language language = options_.language;
    legend_column marks(out, 92, " fill=\"#1f2d3a\"");
    if (shows_log()) {
        write_log_legend(marks);
    } else {
        // Those beyond the rim have a row of their own below.
        marks.row(legend_mark(mark_kind::listed, {mark_x, marks.baseline() - 4}),
                  count_text(stations_ - beyond_, say(map_word::station), say(map_word::stations)) +
                      (labelled() ? std::string(say(map_word::dot_with_tag)) : ""));
    }
    if (!shows_log() || suspect_ > 0)
        marks.row(legend_mark(mark_kind::suspect, {mark_x, marks.baseline() - 4}),
                  count_text(suspect_, say(map_word::station), say(map_word::stations)) +
                      std::string(say(map_word::suspect_stations)));
    if (!full_)
        marks.row("<path stroke=\"" + std::string(dot_colour) + "\" stroke-width=\"" + number(rim_mark_width) +
                      "\" d=\"M" + number(mark_x) + ' ' + number(marks.baseline() - 8) + "v" +
                      number(rim_mark_length) + "\"/>\n",
                  count_text(beyond_, say(map_word::station), say(map_word::stations)) +
                      std::string(say(map_word::beyond_rim)));
    if (labelled())
        marks.row(count_text(placed.without_room, say(map_word::tag), say(map_word::tags)) +
                  std::string(say(map_word::without_room)) +
                  (placed.without_room > 0 ? std::string(say(map_word::listed_under_map)) : ""));
    else
        marks.row(map_words(language, map_word::dots_without_tags, {std::to_string(most_labels)}));
    write_layer_legend(marks);

    // The scale on the right, flush with the margin.
    legend_column scale(out, chart::width - 80, " text-anchor=\"end\" fill=\"#1f2d3a\"");
    scale.row(map_words(language, map_word::rings_every, {distance_text(ring_step_km())}));
    scale.row(map_words(language, full_ ? map_word::rim_antipode : map_word::rim_at,
                        {distance_text(projection_.rim_km())}));
    scale.row(std::string(say(map_word::land_source)));
    if (options_.page)
        scale.row(map_words(language, map_word::scale, {page_fit_of(placed.page_height).scale_text}));
}

// The layers' rows: the moment with the sun's mark, the two shades, each a
// small square as the chart draws them (the twilight's edged by the
// terminator), and the grid.
void station_map::write_layer_legend(legend_column& marks) const
{
    const map_language language = options_.language;
    if (options_.time) {
        auto swatch = [&marks](const char* classes, const char* opacity, const std::string& edge) {
            return "<rect class=\"" + std::string(classes) + "\" x=\"" + number(mark_x - 5) + "\" y=\"" +
                   number(marks.baseline() - 9) + "\" width=\"100\" height=\"100\" fill=\"#1b3a5c\" fill-opacity=\"" +
                   opacity + "\"/>\n" + edge;
        };
        marks.row(subsolar_mark({mark_x, marks.baseline() - 4}, ""),
                  map_words(language, map_word::terminator_at, {utc_time_text(*options_.time)}) + ", " +
                      std::string(say(map_word::subsolar)));
        marks.row(swatch("twilight", "0.15",
                         "<path class=\"terminator\" stroke=\"#d35400\" stroke-width=\"12\" d=\"M" +
                             number(mark_x - 5) + ' ' + number(marks.baseline() - 9) + "v100\"/>\n"),
                  std::string(say(map_word::twilight)));
        marks.row(swatch("night", "0.3", ""), std::string(say(map_word::night)));
    }
    if (options_.grid)
        marks.row("<path class=\"grid\" fill=\"none\" stroke=\"#34618c\" stroke-opacity=\"0.6\" stroke-width=\"7\" d=\"M" +
                      number(mark_x - 6) + ' ' + number(marks.baseline() - 4) + "h120M" + number(mark_x) + ' ' +
                      number(marks.baseline() - 10) + "v120\"/>\n",
                  std::string(say(squares() ? map_word::grid_squares : map_word::grid_fields)));
}

bool station_map::shows_log() const
{
    for (std::size_t status = 1; status < qso_statuses; ++status)
        if (marked_[status][0] + marked_[status][1] > 0)
            return true;
    return false;
}

std::uint64_t station_map::marked(bool entity) const
{
    std::uint64_t n = 0;
    for (const auto& by_status : marked_)
        n += by_status[entity];
    return n;
}

std::size_t station_map::log_legend_rows() const { return (marked(false) > 0) + (marked(true) > 0); }

void station_map::write_log_legend(legend_column& marks) const
{
    // A row for the stations at their own positions and one for the
    // entities, where the map has them: their marks before the counts of
    // each status, in the same order.
    auto row = [&marks](std::initializer_list<mark_kind> kinds, double dense_radius, const std::string& text) {
        std::string shown;
        double x = mark_x - legend_mark_step * static_cast<double>(kinds.size() - 1);
        for (mark_kind kind : kinds) {
            const map_point at{x, marks.baseline() - 4};
            shown += dense_radius > 0 ? circle(at, dense_radius, std::string(" fill=\"") + dense_colour(kind) + '"')
                                      : legend_mark(kind, at);
            x += legend_mark_step;
        }
        marks.row(shown, text);
    };
    // "3 bestaetigt, 1 nur gearbeitet", and how many are needed where the row counts them.
    auto counts = [this](bool entity, bool needed) {
        auto of = [this, entity](qso_status status) {
            return std::to_string(marked_[static_cast<std::size_t>(status)][entity]);
        };
        std::string text = map_words(options_.language, map_word::status_counts,
                                     {of(qso_status::confirmed), of(qso_status::worked)});
        if (needed)
            text += map_words(options_.language, map_word::needed_count, {of(qso_status::needed)});
        return text;
    };
    const bool needed = marked_[static_cast<std::size_t>(qso_status::needed)][1] > 0;
    if (marked(false) > 0)
        row({mark_kind::confirmed, mark_kind::worked}, labelled() ? 0 : dense_dot_radius,
            counts(false, false) + std::string(say(map_word::own_position_stations)));
    if (marked(true) == 0)
        return;
    if (needed)
        row({mark_kind::confirmed_entity, mark_kind::worked_entity, mark_kind::needed_entity}, 0,
            counts(true, true) +
                std::string(say(options_.dxcc_entities ? map_word::award_dxcc_entities : map_word::award_entities)));
    else
        row({mark_kind::confirmed_entity, mark_kind::worked_entity}, 0,
            counts(true, false) + std::string(say(map_word::log_entities)));
}

}  // namespace divaviv
