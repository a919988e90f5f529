// SPDX-License-Identifier: MIT
// How the map draws a station by what is known of it. A station list's
// station is a red dot, or a hollow orange ring where its line drew a
// warning. A log's tells its status by fill and shape, never by colour
// alone, so that print in grey and readers who cannot tell red from green
// see it too: filled where confirmed, hollow where only worked; a circle
// where the log gave its position, a diamond for an entity placed by the
// country file, a cross for an entity still needed.
#pragma once

#include "map_chart.h"
#include "station_mark.h"

#include <cstddef>
#include <string>

namespace divaviv {

enum class mark_kind { listed, suspect, worked, confirmed, worked_entity, confirmed_entity, needed_entity };
inline constexpr std::size_t mark_kinds = 7;

// A suspect station is drawn as one whatever its status.
mark_kind kind_of(station_mark mark, bool suspect);

// Its classes ("dot", then "suspect", "worked", "confirmed", "needed",
// "entity"), and the radius of the circle round its centre that holds its
// ink, in pixels.
const char* mark_classes(mark_kind kind);
double mark_radius(mark_kind kind);

// The group that holds the marks of one kind, up to its '>'.
std::string mark_group(mark_kind kind);
// One mark at `at` inside its group, with `content` (a tooltip) inside it.
std::string mark_element(mark_kind kind, map_point at, const std::string& content);
// One mark for the legend, on its own.
std::string legend_mark(mark_kind kind, map_point at);

// The colour of a pixel of the density drawing: the status in a colour and
// a lightness of its own, as no shape can show at that size.
const char* dense_colour(mark_kind kind);

}  // namespace divaviv
