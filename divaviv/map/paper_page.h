// SPDX-License-Identifier: MIT
// A map to print, as --paper gives it: a4, a3, letter or tabloid, each also
// with -landscape. The drawing is scaled onto the page, centred within
// margins, as large as it goes at a round scale ("1 cm = 500 km"), so that
// a printed map can be measured with a ruler.
#pragma once

#include "map_locale.h"

#include <optional>
#include <string>
#include <string_view>

namespace divaviv {

struct paper {
    std::string_view width, height;  // as the document gives them: "210mm", "8.5in"
    double width_mm, height_mm;
};

// Nothing for a name not listed above.
std::optional<paper> parse_paper(std::string_view name);

// Kept free on every side: more than a printer needs.
inline constexpr double paper_margin_mm = 10;

struct page_fit {
    double mm_per_pixel;  // of the drawing on the page
    // The whole page in the drawing's pixels (the document's viewBox): the
    // drawing at 0 0 lies centred in it.
    double left, top, width, height;
    // The scale: a round figure of km per cm, or of miles per inch.
    double scale_distance;
    std::string scale_text;  // "1 cm = 500 km", "1 in = 250 mi"
};

// `km_per_pixel`: of the chart's radii, in the drawing.
page_fit fit_on_paper(const paper& page, double drawing_width, double drawing_height, double km_per_pixel,
                      distance_unit unit);

}  // namespace divaviv
