// SPDX-License-Identifier: MIT
// --paper: the page as the printer knows it, the drawing within its margins,
// and a round scale that a ruler on the print confirms.
#include "paper_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace divaviv {
namespace {

// Checks the lookup of pages by name and the fit of a drawing onto them. The first test pins
// names, written sizes and millimetres, which the later tests rely on when they dereference a
// looked-up page unchecked. The second sweeps pages, drawing heights, rim distances and units and
// checks rules instead of stored numbers, with two helpers that recognise a round figure and find
// the one below it. The last pins the printed scale text for chosen cases.
TEST(PaperPage, KnowsThePagesInTheirOwnUnits)
{
    const struct {
        std::string_view name, width, height;
        double width_mm, height_mm;
    } cases[] = {
        {"a4", "210mm", "297mm", 210, 297},
        {"a4-landscape", "297mm", "210mm", 297, 210},
        {"a3", "297mm", "420mm", 297, 420},
        {"a3-landscape", "420mm", "297mm", 420, 297},
        {"letter", "8.5in", "11in", 215.9, 279.4},
        {"letter-landscape", "11in", "8.5in", 279.4, 215.9},
        {"tabloid", "11in", "17in", 279.4, 431.8},
        {"tabloid-landscape", "17in", "11in", 431.8, 279.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<paper> page = parse_paper(c.name);
        // ASSERT ends the test here on an unknown name, because the lines below dereference the
        // page.
        ASSERT_TRUE(page);
        EXPECT_EQ(page->width, c.width);
        EXPECT_EQ(page->height, c.height);
        // Compared within a few units in the last place, since 8.5 times 25.4 need not round to
        // the same double as 215.9.
        EXPECT_DOUBLE_EQ(page->width_mm, c.width_mm);
        EXPECT_DOUBLE_EQ(page->height_mm, c.height_mm);
    }
    // Names match exactly: case, a trailing space, a bare or doubled suffix and a swapped order
    // each make the lookup return nothing.
    for (std::string_view name : {"", "A4", "a5", "legal", "-landscape", "a4-", "a4landscape", "a4-portrait",
                                  "a4-landscape-landscape", "landscape-a4", "letter ", "a4-Landscape"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(parse_paper(name));
    }
}

// A round figure: of one digit, or 1.2, 1.5 or 2.5, times a power of ten.
constexpr double round_steps[] = {1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8};

bool round_figure(double value)
{
    // The small addend keeps an exact power of ten in its own decade if its logarithm comes out
    // just under a whole number. For 2500 the power is 1000 and the step 2.5 matches.
    const double power = std::pow(10.0, std::floor(std::log10(value) + 1e-9));
    for (double step : round_steps)
        if (std::abs(value - step * power) < 1e-9 * value)
            return true;
    return false;
}

// The next smaller round figure than `value`.
double smaller_round_figure(double value)
{
    // Candidates rise from step to step and decade to decade, so the last one kept is the largest
    // below the value: 2500 gives 2000, and 1000 gives 800. The factor just under 1 keeps the
    // value itself out despite rounding. The result stays 0 when no candidate is smaller.
    double best = 0;
    for (double power = 0.01; power < 1e6; power *= 10)
        for (double step : round_steps)
            if (step * power < value * (1 - 1e-9))
                best = step * power;
    return best;
}

// The map's drawing: 1000 pixels wide, a rim of 440 pixels, taller with a
// list under it.
TEST(PaperPage, FitsTheDrawingAsLargeAsARoundScaleAllows)
{
    constexpr double rim_px = 440, width = 1000;
    for (std::string_view name : {"a4", "a4-landscape", "a3", "a3-landscape", "letter", "letter-landscape",
                                  "tabloid", "tabloid-landscape"})
        for (double height : {1170.0, 1700.0, 6000.0})
            for (double rim_km : {20015.1, 3000.0, 100.0})
                for (distance_unit unit : {distance_unit::kilometres, distance_unit::miles}) {
                    SCOPED_TRACE(std::string(name) + " " + std::to_string(height) + " " + std::to_string(rim_km) +
                                 (unit == distance_unit::miles ? " mi" : " km"));
                    const paper page = *parse_paper(name);
                    // The fourth argument is kilometres per pixel, the rim's distance over its 440
                    // pixels.
                    const page_fit fit = fit_on_paper(page, width, height, rim_km / rim_px, unit);
                    // The viewBox is the page.
                    EXPECT_NEAR(fit.width * fit.mm_per_pixel, page.width_mm, 1e-9);
                    EXPECT_NEAR(fit.height * fit.mm_per_pixel, page.height_mm, 1e-9);
                    // The drawing inside the margins, centred.
                    EXPECT_GE(-fit.left * fit.mm_per_pixel, paper_margin_mm - 1e-9);
                    EXPECT_GE(-fit.top * fit.mm_per_pixel, paper_margin_mm - 1e-9);
                    // The page starts left of the drawing, so left is negative. A4 at 2500 km per
                    // cm is about 1154 pixels wide with left near -77, and both sides come to
                    // 1077.
                    EXPECT_NEAR(fit.left + fit.width, width - fit.left, 1e-9);
                    EXPECT_NEAR(fit.top + fit.height, height - fit.top, 1e-9);
                    // The rim measured on paper holds the scale's figure.
                    const bool miles = unit == distance_unit::miles;
                    const double rim_on_paper = rim_px * fit.mm_per_pixel / (miles ? 25.4 : 10);
                    const double rim_distance = miles ? rim_km / 1.609344 : rim_km;
                    // The tolerance grows with the figure, as scales here run from tens to
                    // thousands.
                    EXPECT_NEAR(rim_distance / rim_on_paper, fit.scale_distance, 1e-9 * fit.scale_distance);
                    EXPECT_TRUE(round_figure(fit.scale_distance)) << fit.scale_distance;
                    // At the next larger size, the next smaller figure, it
                    // would not fit.
                    const double larger = fit.mm_per_pixel * fit.scale_distance / smaller_round_figure(fit.scale_distance);
                    if (fit.scale_distance > 1) {
                        // One side too long is enough: a 6000 pixel drawing is stopped by its
                        // height, a 1170 pixel one on upright A4 by its width.
                        EXPECT_TRUE(width * larger > page.width_mm - 2 * paper_margin_mm ||
                                    height * larger > page.height_mm - 2 * paper_margin_mm);
                    }
                }
}

TEST(PaperPage, WritesTheScaleAsAFigureOfTheMapsUnit)
{
    // The tabloid-landscape row depends on the margins: at 10 km per cm the drawing would be 265.9
    // mm tall on a 279.4 mm page, leaving under 7 mm above and below, so 12 is expected.
    const struct {
        std::string_view paper;
        double rim_km;
        distance_unit unit;
        std::string_view expected;
    } cases[] = {
        {"a4", 20015.1, distance_unit::kilometres, "1 cm = 2500 km"},
        {"a4", 3000, distance_unit::kilometres, "1 cm = 400 km"},
        {"a3", 3000, distance_unit::kilometres, "1 cm = 250 km"},
        {"letter", 20015.1, distance_unit::miles, "1 in = 4000 mi"},
        {"letter", 3000, distance_unit::miles, "1 in = 600 mi"},
        {"tabloid-landscape", 100, distance_unit::kilometres, "1 cm = 12 km"},
        {"a3", 100, distance_unit::miles, "1 in = 15 mi"},
        {"a4-landscape", 20015.1, distance_unit::kilometres, "1 cm = 3000 km"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.paper) + " " + std::to_string(c.rim_km));
        // For A4 and 3000 km, 400 km per cm makes the rim 75 mm and the drawing 170 mm wide; 300
        // would make it 227 mm, wider than the page.
        EXPECT_EQ(fit_on_paper(*parse_paper(c.paper), 1000, 1170, c.rim_km / 440, c.unit).scale_text, c.expected);
    }
}

}  // namespace
}  // namespace divaviv
