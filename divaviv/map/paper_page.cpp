// SPDX-License-Identifier: MIT
#include "paper_page.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace divaviv {
namespace {

struct named_paper {
    std::string_view name;
    paper page;
};

constexpr std::array<named_paper, 4> papers{{
    {"a4", {"210mm", "297mm", 210, 297}},
    {"a3", {"297mm", "420mm", 297, 420}},
    {"letter", {"8.5in", "11in", 215.9, 279.4}},
    {"tabloid", {"11in", "17in", 279.4, 431.8}},
}};

// The least figure of one digit, or 1.2, 1.5 or 2.5, times a power of ten
// that is not below `least`, and 1 at least: no map is drawn finer than 1 km
// to the cm. Close enough together that the chart keeps three quarters of
// the largest size that fits, at worst.
double round_figure(double least)
{
    if (least <= 1)
        return 1;
    double power = std::pow(10.0, std::floor(std::log10(least)));
    for (;;) {
        for (double step : {1.0, 1.2, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0})
            if (step * power >= least * (1 - 1e-12))
                return step * power;
        power *= 10;
    }
}

std::string figure_text(double value)
{
    std::string text = std::to_string(std::lround(value * 10));
    if (text.back() == '0')
        return text.substr(0, text.size() - 1);
    return text.substr(0, text.size() - 1) + '.' + text.back();
}

}  // namespace

std::optional<paper> parse_paper(std::string_view name)
{
    constexpr std::string_view landscape = "-landscape";
    const bool turned = name.ends_with(landscape);
    if (turned)
        name.remove_suffix(landscape.size());
    for (const named_paper& p : papers)
        if (p.name == name)
            return turned ? paper{p.page.height, p.page.width, p.page.height_mm, p.page.width_mm} : p.page;
    return std::nullopt;
}

page_fit fit_on_paper(const paper& page, double drawing_width, double drawing_height, double km_per_pixel,
                      distance_unit unit)
{
    const double largest = std::min((page.width_mm - 2 * paper_margin_mm) / drawing_width,
                                    (page.height_mm - 2 * paper_margin_mm) / drawing_height);
    // The scale's length: a centimetre, or an inch for miles.
    const bool miles = unit == distance_unit::miles;
    const double scale_mm = miles ? 25.4 : 10;
    const double per_pixel = miles ? km_per_pixel / km_per_mile : km_per_pixel;
    page_fit fit{};
    fit.scale_distance = round_figure(per_pixel * scale_mm / largest);
    fit.mm_per_pixel = per_pixel * scale_mm / fit.scale_distance;
    fit.width = page.width_mm / fit.mm_per_pixel;
    fit.height = page.height_mm / fit.mm_per_pixel;
    fit.left = -(fit.width - drawing_width) / 2;
    fit.top = -(fit.height - drawing_height) / 2;
    fit.scale_text = std::string(miles ? "1 in = " : "1 cm = ") + figure_text(fit.scale_distance) +
                     (miles ? " mi" : " km");
    return fit;
}

}  // namespace divaviv
