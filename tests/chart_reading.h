// SPDX-License-Identifier: MIT
// Reading back a map that divaviv wrote: the labels with the boxes of their
// ink as label_font measures it, the dots, the marker, the leaders and the
// legend's count of labels without room. Lengths in the file's units
// (tenths of a pixel); the sizes of the marks are the chart's own.
#pragma once

#include "label_font.h"
#include "map_chart.h"
#include "svg_paths.h"

#include <algorithm>
#include <cmath>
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

// The lines of the group that opens with `opening`, one element each.
inline std::vector<std::string> group_elements(const std::string& svg, const std::string& opening)
{
    std::vector<std::string> elements;
    std::size_t at = svg.find(opening);
    if (at == std::string::npos)
        return elements;
    std::size_t end = svg.find("</g>", at);
    at = svg.find('\n', at) + 1;
    while (at < end) {
        std::size_t next = svg.find('\n', at);
        elements.push_back(svg.substr(at, next - at));
        at = next + 1;
    }
    return elements;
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

inline const std::string label_group = "<g fill=\"#1f2d3a\" font-size=\"90\">";

struct chart_reading {
    struct label {
        std::string text;
        chart_box ink;
    };
    std::vector<label> labels;
    std::vector<chart_circle> dots;  // red, orange and the marks on the rim
    chart_circle marker{};
    std::size_t leaders = 0;
    std::size_t left_out = 0;
};

inline chart_reading read_chart(const std::string& svg)
{
    using namespace divaviv::chart;
    chart_reading chart;
    for (const std::string& element : group_elements(svg, label_group)) {
        std::string text = unescaped(element.substr(element.find('>') + 1, element.find("</text>") - element.find('>') - 1));
        double x = std::stod(attribute(element, "x")), y = std::stod(attribute(element, "y"));
        divaviv::label_extent e = divaviv::label_ink_extent(text, label_font * units);
        chart.labels.push_back({text, {x + e.left, y - e.above, x + e.right, y + e.below}});
    }
    for (const auto& piece : path_pieces(path_data(svg, "stroke-linecap=\"round\"")))
        if (piece.command == 'M')
            chart.dots.push_back({piece.x * units, piece.y * units, dot_radius * units});
    for (const std::string& element : group_elements(svg, "<g fill=\"#ffffff\" stroke=\"#e67e22\""))
        chart.dots.push_back({std::stod(attribute(element, "cx")), std::stod(attribute(element, "cy")),
                              (suspect_radius + suspect_stroke / 2) * units});
    for (const auto& piece : path_pieces(path_data(svg, "stroke-width=\"12\" d=")))
        if (piece.command == 'L')
            chart.dots.push_back({(piece.x + piece.x0) / 2 * units, (piece.y + piece.y0) / 2 * units,
                                  std::hypot(rim_mark_length / 2, rim_mark_width / 2) * units});
    const std::size_t marker = svg.find("r=\"35\" fill=\"#ffffff\"");
    const std::string element = svg.substr(svg.rfind('<', marker), 80);
    chart.marker = {std::stod(attribute(element, "cx")), std::stod(attribute(element, "cy")),
                    (marker_radius + marker_stroke / 2) * units};
    for (const auto& piece : path_pieces(path_data(svg, "stroke=\"#555555\"")))
        chart.leaders += piece.command == 'M';
    const std::size_t count = svg.find(" ohne Platz");
    if (count != std::string::npos)
        chart.left_out = std::stoul(svg.substr(svg.rfind('>', count) + 1));
    return chart;
}

}  // namespace testing_support
