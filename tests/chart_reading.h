// SPDX-License-Identifier: MIT
// Reading back a map that divaviv wrote: the labels with the boxes of their
// ink as label_font measures it, the dots, the marker, the leaders and the
// legend's count of labels without room. Lengths in the file's units
// (tenths of a pixel); the sizes of the marks are the chart's own.
#pragma once

#include "label_font.h"
#include "map_chart.h"
#include "station_marks.h"
#include "svg_paths.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct chart_box {
    double left, top, right, bottom;
};
struct chart_circle {
    double x, y, radius;
};

inline bool overlap(const chart_box& a, const chart_box& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

inline bool overlap(const chart_box& a, const chart_circle& c)
{
    double dx = std::max({a.left - c.x, 0.0, c.x - a.right});
    double dy = std::max({a.top - c.y, 0.0, c.y - a.bottom});
    return dx * dx + dy * dy < c.radius * c.radius;
}

inline std::string attribute(const std::string& element, const std::string& name)
{
    std::size_t at = element.find(' ' + name + "=\"");
    if (at == std::string::npos)
        return {};
    at += name.size() + 3;
    return element.substr(at, element.find('"', at) - at);
}

inline std::string unescaped(std::string text)
{
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    for (auto [entity, character] : entities)
        for (std::size_t at; (at = text.find(entity)) != std::string::npos;)
            text.replace(at, std::string(entity).size(), character);
    return text;
}

// The elements named `name` of the group that opens with `opening`, each
// from its '<' to its end ("/>" or its closing tag).
inline std::vector<std::string> group_elements(const std::string& svg, const std::string& opening,
                                               const std::string& name)
{
    std::vector<std::string> elements;
    std::size_t at = svg.find(opening);
    if (at == std::string::npos)
        return elements;
    const std::size_t end = svg.find("</g>", at);
    while ((at = svg.find('<' + name + ' ', at + 1)) < end) {
        const std::size_t tag_end = svg.find('>', at);
        const std::size_t close =
            svg[tag_end - 1] == '/' ? tag_end + 1 : svg.find("</" + name + '>', at) + name.size() + 3;
        elements.push_back(svg.substr(at, close - at));
    }
    return elements;
}

// The text an element holds, its markup left out and its entities read.
inline std::string element_text(const std::string& element)
{
    std::string text;
    bool in_tag = false;
    for (char c : element) {
        if (c == '<' || c == '>')
            in_tag = c == '<';
        else if (!in_tag)
            text += c;
    }
    return unescaped(text);
}

// The document without the group that opens with `opening`.
inline std::string without_group(const std::string& svg, const std::string& opening)
{
    std::size_t from = svg.find(opening);
    if (from == std::string::npos)
        return svg;
    std::size_t to = svg.find("</g>", from) + 4;
    return svg.substr(0, from) + svg.substr(svg.find('\n', to) + 1);
}

inline const std::string label_group = "<g class=\"label\"";

struct chart_reading {
    struct label {
        std::string text;
        chart_box ink;
    };
    struct station_dot {
        chart_circle at;
        std::string tooltip;  // one line per station
        bool suspect;
        std::string classes;  // of its group: "dot", "dot confirmed entity"
    };
    struct list_entry {
        std::string tag;
        int bearing, distance;
        std::string text;  // as a reader sees it
        double x, y;       // pixels
    };
    std::vector<label> labels;
    std::vector<station_dot> station_dots;
    std::vector<chart_circle> dots;  // those of the stations and the marks on the rim
    chart_circle marker{};
    std::size_t leaders = 0;
    std::vector<chart_box> leader_lines;  // from (left, top) to (right, bottom), as drawn from the dot's middle
    std::size_t without_room = 0;  // as the legend counts them
    std::vector<list_entry> list;
    std::string list_end;  // the line that counts the rest, if any
    int height = 0;        // of the page, pixels
};

inline chart_reading read_chart(const std::string& svg)
{
    using namespace divaviv::chart;
    chart_reading chart;
    chart.height = std::stoi(attribute(svg.substr(svg.find("<svg"), 300), "height"));
    for (const std::string& element : group_elements(svg, label_group, "text")) {
        const std::string text = element_text(element);
        double x = std::stod(attribute(element, "x")), y = std::stod(attribute(element, "y"));
        divaviv::label_extent e = divaviv::label_ink_extent(text, label_font * units);
        chart.labels.push_back({text, {x + e.left, y - e.above, x + e.right, y + e.below}});
    }
    // Each kind of mark in a group of its own: a dot is a path a tenth of a
    // pixel long, a ring a circle, the other shapes paths about their middle.
    for (std::size_t k = 0; k < divaviv::mark_kinds; ++k) {
        const auto kind = static_cast<divaviv::mark_kind>(k);
        const std::string classes = divaviv::mark_classes(kind);
        const std::string opening = "<g class=\"" + classes + '"';
        const double radius = divaviv::mark_radius(kind) * units;
        for (const std::string& element : group_elements(svg, opening, "path")) {
            const auto pieces = path_pieces(attribute(element, "d"));
            if (pieces.empty())
                continue;
            double left = pieces[0].x, right = left, top = pieces[0].y, bottom = top;
            for (const auto& piece : pieces) {
                left = std::min(left, piece.x), right = std::max(right, piece.x);
                top = std::min(top, piece.y), bottom = std::max(bottom, piece.y);
            }
            const bool dot = pieces.size() == 2;
            chart.station_dots.push_back({{(dot ? pieces[0].x : (left + right) / 2) * units,
                                           (dot ? pieces[0].y : (top + bottom) / 2) * units, radius},
                                          element_text(element), kind == divaviv::mark_kind::suspect, classes});
        }
        for (const std::string& element : group_elements(svg, opening, "circle"))
            chart.station_dots.push_back({{std::stod(attribute(element, "cx")), std::stod(attribute(element, "cy")),
                                           radius},
                                          element_text(element), kind == divaviv::mark_kind::suspect, classes});
    }
    for (const auto& d : chart.station_dots)
        chart.dots.push_back(d.at);
    for (const auto& piece : path_pieces(path_data(svg, "class=\"rim\"")))
        if (piece.command == 'L')
            chart.dots.push_back({(piece.x + piece.x0) / 2 * units, (piece.y + piece.y0) / 2 * units,
                                  std::hypot(rim_mark_length / 2, rim_mark_width / 2) * units});
    const std::size_t marker = svg.find("r=\"35\" fill=\"#ffffff\"");
    const std::string element = svg.substr(svg.rfind('<', marker), 80);
    chart.marker = {std::stod(attribute(element, "cx")), std::stod(attribute(element, "cy")),
                    (marker_radius + marker_stroke / 2) * units};
    for (const auto& piece : path_pieces(path_data(svg, "class=\"leader\""))) {
        chart.leaders += piece.command == 'M';
        if (piece.command == 'L')
            chart.leader_lines.push_back({piece.x0 * units, piece.y0 * units, piece.x * units, piece.y * units});
    }
    const std::size_t count = svg.find(" ohne Platz");
    if (count != std::string::npos)
        chart.without_room = std::stoul(svg.substr(svg.rfind('>', count) + 1));
    for (const std::string& element : group_elements(svg, "<g class=\"list\"", "text")) {
        const std::vector<std::string> parts = group_elements("<g>" + element + "</g>", "<g>", "tspan");
        if (parts.size() != 3) {
            if (element.find("font-weight") == std::string::npos)
                chart.list_end = element_text(element);
            continue;
        }
        chart.list.push_back({element_text(parts[0]), std::stoi(element_text(parts[1])),
                              std::stoi(element_text(parts[2])), element_text(element),
                              std::stod(attribute(parts[0], "x")) / units, std::stod(attribute(element, "y")) / units});
    }
    return chart;
}

// The first word of each line.
inline std::multiset<std::string> first_words(const std::string& lines)
{
    std::multiset<std::string> words;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);)
        words.insert(line.substr(0, line.find_first_of(" \r")));
    return words;
}

// What is wrong with the naming of `stations` (tags without spaces, all on
// the disc, at most 400 without room), or nothing: each is named once, by
// its label on the chart (a shared dot's "TAG +N" names its first station)
// or in the list under it, and once in the tooltips, a shared dot's naming
// as many as its label counts.
inline std::string naming_faults(const chart_reading& chart, const std::multiset<std::string>& stations)
{
    std::ostringstream faults;
    std::multiset<std::string> named, tooltips;
    for (const auto& label : chart.labels) {
        const std::size_t more = label.text.rfind(" +");
        const std::string first = label.text.substr(0, more);
        named.insert(first);
        std::size_t shared = 0;
        for (const auto& dot : chart.station_dots)
            if (dot.tooltip.starts_with(first + ' ') || dot.tooltip.starts_with(first + ':'))
                shared = first_words(dot.tooltip).size();
        if (shared != (more == std::string::npos ? 1 : 1 + std::stoul(label.text.substr(more + 2))))
            faults << "label " << label.text << " on a dot of " << shared << "; ";
    }
    for (const auto& entry : chart.list)
        named.insert(entry.tag);
    for (const auto& dot : chart.station_dots)
        for (const std::string& tag : first_words(dot.tooltip))
            tooltips.insert(tag.back() == ':' ? tag.substr(0, tag.size() - 1) : tag);
    if (chart.list.size() != chart.without_room)
        faults << chart.list.size() << " listed, " << chart.without_room << " counted; ";
    if (named != stations)
        faults << named.size() << " named of " << stations.size() << "; ";
    if (tooltips != stations)
        faults << tooltips.size() << " in tooltips of " << stations.size() << "; ";
    return faults.str();
}

}  // namespace testing_support
