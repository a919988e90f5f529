// SPDX-License-Identifier: MIT
// Where the map's station labels go, so that none overlaps another, the own
// marker, or any station's dot. Each label is tried beside its dot first (a
// few fixed positions in a preferred order: right, above right, left, above
// left, below right, below left, above, below), then further out on rings of
// growing distance, joined to its dot by a leader line; where nothing is
// free within about five ems, it is left out (the map lists it). Labels are
// placed in the order given, so the ones that matter most come first.
//
// A label's box is its ink (label_font) with a margin. Two boxes are 0.3 em
// apart across (about a space) or 0.12 em up and down (a pixel at the map's
// 9 px), and a box keeps a quarter em more from other stations' dots than
// from its own, so that none is read as another's. A leader, so that it can
// be followed to its own dot only, crosses no label, the marker or a
// reserved area and keeps 0.12 em beyond its ink from every other leader
// and every other station's dot; no label is placed over a leader drawn
// before it.
//
// Pure and deterministic: the same input gives the same result on every
// machine (no hashing, no pointer order, no library trigonometry).
// All lengths are in one unit of the caller's choice (the map uses tenths of
// a pixel, the unit of its coordinates); text positions and leader ends are
// whole units, so that what is checked is what is written. x grows
// rightwards, y downwards. Boxes and circles that only touch do not overlap.
#pragma once

#include <string_view>
#include <vector>

namespace divaviv {

struct layout_box {
    double left, top, right, bottom;
};

struct layout_circle {
    double x, y, radius;
};

struct label_request {
    double x, y;            // the centre of the station's dot
    std::string_view text;  // the tag, measured as label_font measures it
};

struct label_layout_settings {
    double font_size;   // as the labels are drawn
    double dot_radius;  // of a labelled station's own dot, around label_request's x y
    double leader_width;  // of the leader lines as drawn
    layout_box canvas;    // labels stay inside it
    layout_circle marker;  // the own station's marker: no label, no leader
    std::vector<layout_box> reserved;  // the frame's figures and ticks: no label, no leader
};

enum class label_fit { beside, leader, left_out };

struct placed_label {
    label_fit fit;
    double text_x, text_y;  // start of the baseline: <text x y> with text-anchor start
    layout_box box;         // the ink with label_ink_margin around it
    // fit == leader: the line runs from the dot's centre to here (the
    // edge of the box); draw it under the dots.
    double leader_x, leader_y;
};

// `dots`: every station's dot, labelled or not, as drawn (a label's own dot
// may be among them or not); `labels` in priority order. One result per label, in the
// same order; a left-out label has every coordinate 0.
std::vector<placed_label> place_labels(const std::vector<layout_circle>& dots,
                                       const std::vector<label_request>& labels,
                                       const label_layout_settings& settings);

}  // namespace divaviv
