// SPDX-License-Identifier: MIT
#include "station_marks.h"

#include "svg_path.h"

#include <cmath>

namespace divaviv {
namespace {

using chart::dot_radius, chart::suspect_radius, chart::suspect_stroke;

// Sizes in pixels. The ring of a station only worked is about as large as
// the dot of a confirmed one; an entity's marks are larger, as each stands
// for many calls.
constexpr double worked_radius = 1.6, worked_stroke = 1.0;
constexpr double confirmed_radius = 1.9;
constexpr double entity_half_diagonal = 3.2, entity_stroke = 1.1;  // filled or hollow, as large
constexpr double needed_arm = 2.3, needed_stroke = 1.3;  // the cross: from its middle to each end, along x and y

constexpr const char* listed_colour = "#c0392b";
constexpr const char* suspect_colour = "#e67e22";
// Dark and light: the density drawing, which has no shapes, stays legible in grey.
constexpr const char* confirmed_colour = "#1a6b30";
constexpr const char* worked_colour = "#e69f00";
constexpr const char* needed_colour = "#d62728";

// A diamond about `at` as path data: its top corner, then round.
std::string diamond(map_point at, double half_diagonal)
{
    const long a = to_units(half_diagonal);
    const std::string s = std::to_string(a), m = std::to_string(-a);
    return 'M' + std::to_string(to_units(at.x)) + ' ' + std::to_string(to_units(at.y) - a) + 'l' + s + ' ' + s + 'l' +
           m + ' ' + s + 'l' + m + ' ' + m + 'Z';
}

std::string cross(map_point at, double arm)
{
    const long a = to_units(arm);
    const std::string s = std::to_string(2 * a), m = std::to_string(-2 * a);
    return 'M' + std::to_string(to_units(at.x) - a) + ' ' + std::to_string(to_units(at.y) - a) + 'l' + s + ' ' + s +
           'm' + m + " 0l" + s + ' ' + m;
}

std::string circle_at(map_point at, double radius)
{
    return "<circle cx=\"" + number(at.x) + "\" cy=\"" + number(at.y) + "\" r=\"" + number(radius) + "\"";
}

std::string painted(const char* fill, const char* stroke, double width, const char* rest = "")
{
    return std::string(" fill=\"") + fill + "\" stroke=\"" + stroke + "\" stroke-width=\"" + number(width) + '"' + rest;
}

// The attributes that paint a kind's marks, for its group or a legend mark.
std::string paint(mark_kind kind)
{
    const char* round_ends = " stroke-linecap=\"round\"";
    const char* round_corners = " stroke-linejoin=\"round\"";
    switch (kind) {
    case mark_kind::listed:
        return painted("none", listed_colour, 2 * dot_radius, round_ends);
    case mark_kind::suspect:
        return painted("#ffffff", suspect_colour, suspect_stroke);
    case mark_kind::worked:
        return painted("#ffffff", worked_colour, worked_stroke);
    case mark_kind::confirmed:
        return painted("none", confirmed_colour, 2 * confirmed_radius, round_ends);
    case mark_kind::worked_entity:
        return painted("#ffffff", worked_colour, entity_stroke, round_corners);
    case mark_kind::confirmed_entity:
        return painted(confirmed_colour, confirmed_colour, entity_stroke, round_corners);
    case mark_kind::needed_entity:
        return painted("none", needed_colour, needed_stroke, round_ends);
    }
    return {};
}

// The mark's element without its end: "<path d=..." or "<circle ...".
std::string mark_start(mark_kind kind, map_point at)
{
    switch (kind) {
    case mark_kind::listed:
    case mark_kind::confirmed:
        // A stroke a tenth of a pixel long with round ends: a dot in few bytes.
        return "<path d=\"M" + number(at.x) + ' ' + number(at.y) + "h1\"";
    case mark_kind::suspect:
        return circle_at(at, suspect_radius);
    case mark_kind::worked:
        return circle_at(at, worked_radius);
    case mark_kind::worked_entity:
    case mark_kind::confirmed_entity:
        return "<path d=\"" + diamond(at, entity_half_diagonal) + "\"";
    case mark_kind::needed_entity:
        return "<path d=\"" + cross(at, needed_arm) + "\"";
    }
    return {};
}

const char* element_name(mark_kind kind) { return kind == mark_kind::suspect || kind == mark_kind::worked ? "circle" : "path"; }

}  // namespace

mark_kind kind_of(station_mark mark, bool suspect)
{
    if (suspect)
        return mark_kind::suspect;
    switch (mark.status) {
    case qso_status::unknown:
        return mark_kind::listed;
    case qso_status::needed:
        return mark_kind::needed_entity;
    case qso_status::worked:
        return mark.entity ? mark_kind::worked_entity : mark_kind::worked;
    case qso_status::confirmed:
        return mark.entity ? mark_kind::confirmed_entity : mark_kind::confirmed;
    }
    return mark_kind::listed;
}

const char* mark_classes(mark_kind kind)
{
    switch (kind) {
    case mark_kind::listed:
        return "dot";
    case mark_kind::suspect:
        return "dot suspect";
    case mark_kind::worked:
        return "dot worked";
    case mark_kind::confirmed:
        return "dot confirmed";
    case mark_kind::worked_entity:
        return "dot worked entity";
    case mark_kind::confirmed_entity:
        return "dot confirmed entity";
    case mark_kind::needed_entity:
        return "dot needed entity";
    }
    return "dot";
}

double mark_radius(mark_kind kind)
{
    // Round joins and ends reach half the stroke beyond the outline.
    switch (kind) {
    case mark_kind::listed:
        return dot_radius;
    case mark_kind::suspect:
        return suspect_radius + suspect_stroke / 2;
    case mark_kind::worked:
        return worked_radius + worked_stroke / 2;
    case mark_kind::confirmed:
        return confirmed_radius;
    case mark_kind::worked_entity:
    case mark_kind::confirmed_entity:
        return entity_half_diagonal + entity_stroke / 2;
    case mark_kind::needed_entity:
        return needed_arm * std::numbers::sqrt2 + needed_stroke / 2;
    }
    return dot_radius;
}

std::string mark_group(mark_kind kind) { return std::string("<g class=\"") + mark_classes(kind) + '"' + paint(kind) + '>'; }

std::string mark_element(mark_kind kind, map_point at, const std::string& content)
{
    return mark_start(kind, at) + '>' + content + "</" + element_name(kind) + ">\n";
}

std::string legend_mark(mark_kind kind, map_point at)
{
    // The plain dot as a circle of its colour, as the legend always drew it.
    if (kind == mark_kind::listed)
        return circle_at(at, dot_radius) + " fill=\"" + listed_colour + "\"/>\n";
    if (kind == mark_kind::confirmed)
        return circle_at(at, confirmed_radius) + " fill=\"" + confirmed_colour + "\"/>\n";
    return mark_start(kind, at) + paint(kind) + "/>\n";
}

const char* dense_colour(mark_kind kind)
{
    switch (kind) {
    case mark_kind::listed:
        return listed_colour;
    case mark_kind::suspect:
        return suspect_colour;
    case mark_kind::worked:
    case mark_kind::worked_entity:
        return worked_colour;
    case mark_kind::confirmed:
    case mark_kind::confirmed_entity:
        return confirmed_colour;
    case mark_kind::needed_entity:
        return needed_colour;
    }
    return listed_colour;
}

}  // namespace divaviv
