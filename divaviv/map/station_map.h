// SPDX-License-Identifier: MIT
// The station list as a picture: an azimuthal equidistant chart centred on
// the own station (azimuthal_projection.h), its land (land_outline.h), the
// stations with labels that do not overlap (label_layout.h), a bearing
// scale, range rings, a title and a legend, written as one SVG document.
// Stations whose label finds no room on the chart are listed under it, so
// that every station on the disc is named once; each dot has a tooltip. A
// log's stations are marked by how their QSOs went and what placed them
// (station_marks.h). The parts carry the classes dot, label, leader, rim
// and list for style sheets, the marks of a log's stations confirmed, worked
// or needed beside dot, and entity where the country file placed them.
#pragma once

#include "azimuthal_projection.h"
#include "geometry.h"
#include "conversion.h"
#include "map_locale.h"
#include "map_words.h"
#include "paper_page.h"
#include "station_mark.h"
#include "text_writer.h"
#include "utc_time.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace divaviv {

class legend_column;
struct label_layout_settings;
struct layout_circle;

struct map_options {
    double radius_km = 0;  // 0: to the antipode
    std::string title;     // a line above the own position, any UTF-8
    std::optional<utc_seconds> time;  // the night side at that moment
    bool grid = false;  // the locator fields; their squares too on a chart to 3000 km or less
    std::optional<paper> page;        // the page to print on; else a page in pixels
    map_language language = map_language::german;    // of the map's own words
    distance_unit unit = distance_unit::kilometres;  // of its rings, list and tooltips
    bool dxcc_entities = false;  // a log's entities are DXCC's, one per number, as an award counts them
};

class station_map {
public:
    station_map(const locator_position& own, std::string_view locator_as_typed, const map_options& options);

    // A converted station: drawn at its coordinates, listed and shown with
    // the distance and bearing of its result line; as suspect when its line
    // drew a warning; with what a log tells of it where `mark` says.
    void add(const converted_record& converted, station_mark mark = {});

    // The whole chart.
    void write(common::text_writer& out) const;

    static constexpr std::size_t most_labels = 20000;  // more stations on the disc: dots only
    static constexpr std::size_t most_listed = 400;   // more without room: the rest counted
    static constexpr std::size_t longest_tag = 24;    // characters of a tag shown
    // Bytes of a name in a tooltip: more than any name of a list, a bound
    // for the memory of a list of lines without end.
    static constexpr std::size_t longest_name = 1024;
    static constexpr std::size_t longest_title = 200; // bytes of --title shown

private:
    struct station {
        map_point at;
        double angle;  // from the centre, for the order of the labels
        std::string tag, name;
        great_circle_course course;
        bool suspect;
        station_mark mark;
    };
    struct shared_dot;  // stations within a pixel of each other
    struct placement;   // of the labels, the shared dots and the list
    struct bit_grid {
        std::vector<std::uint64_t> bits;
        void set(std::size_t bit) { bits[bit / 64] |= std::uint64_t{1} << (bit % 64); }
        bool test(std::size_t bit) const { return bits[bit / 64] >> (bit % 64) & 1; }
    };

    // A range ring's figure: its text, where its baseline starts, and the
    // box (pixels) that labels keep clear of.
    struct ring_label {
        std::string text;
        map_point at;
        struct {
            double left, top, right, bottom;
        } box;
    };
    std::vector<ring_label> ring_labels() const;

    // Where the labels go, and which stations the list names: the stations
    // merged into shared dots, the obstacles set up, each dot labelled, the
    // stations not named chosen for the list and its columns laid out.
    placement place_stations() const;
    std::vector<shared_dot> shared_dots() const;
    std::vector<layout_circle> label_obstacle_dots(const std::vector<shared_dot>& shared) const;
    label_layout_settings label_settings(const std::vector<shared_dot>& shared) const;
    void choose_listed(placement& placed) const;
    std::size_t most_listed_on_page(const std::vector<std::size_t>& unnamed) const;
    void lay_out_list(placement& placed) const;
    void write_frame(common::text_writer& out) const;
    void write_stations(common::text_writer& out, const placement& placed) const;
    void write_leaders(common::text_writer& out, const placement& placed) const;
    void write_dots(common::text_writer& out, const placement& placed) const;
    std::string tooltip(const shared_dot& dot) const;  // as a <title> element
    void write_labels(common::text_writer& out, const placement& placed) const;
    void write_dense_dots(common::text_writer& out, const bit_grid& grid, const char* colour,
                          const char* classes) const;
    void write_dense_log(common::text_writer& out) const;
    void write_log_legend(legend_column& marks) const;
    std::size_t log_legend_rows() const;
    std::uint64_t marked(bool entity) const;  // of a log's stations, or entities, of any status
    void write_rim_marks(common::text_writer& out) const;
    void write_title(common::text_writer& out) const;
    void write_legend(common::text_writer& out, const placement& placed) const;
    void write_layer_legend(legend_column& marks) const;
    void write_list(common::text_writer& out, const placement& placed) const;
    bool labelled() const { return on_disc_ <= most_labels; }
    std::size_t pixel_of(map_point at) const;
    std::optional<std::size_t> pixel_clear_of_edges(map_point at) const;
    bit_grid& dense_dots(bool suspect, qso_status status);
    // Whether the stations are a log's, with what is known of their QSOs.
    bool shows_log() const;
    double ring_step_km() const;
    // The layers under the stations, and what their labels keep clear of.
    void write_layers(common::text_writer& out) const;
    void write_grid_labels(common::text_writer& out, const placement& placed) const;
    bool squares() const;
    // The page: the document's size, and where the list begins as the
    // legend's rows push it down.
    void write_page(common::text_writer& out, double page_height) const;
    page_fit page_fit_of(double page_height) const;
    std::size_t legend_rows() const;
    double list_top() const;
    // The reader's words and unit.
    std::string_view say(map_word word) const { return map_words(options_.language, word); }
    double km_per_unit() const { return options_.unit == distance_unit::miles ? km_per_mile : 1; }
    std::string distance_text(double km) const;      // "1234 km", "767 mi"
    std::string station_distance(const station& s) const;
    std::string tooltip_line(const station& s) const;
    std::string_view status_words(qso_status status) const;

    azimuthal_projection projection_;
    map_options options_;          // as given, the title apart
    bool full_;                    // drawn to the antipode
    std::string own_line_;         // locator and position
    std::string title_;            // as given, cut to longest_title
    std::uint64_t stations_ = 0;   // added
    std::uint64_t on_disc_ = 0;    // drawn inside the rim
    std::uint64_t suspect_ = 0;    // drawn as suspect, inside or on the rim
    std::uint64_t beyond_ = 0;     // marked on the rim
    // Inside or on the rim, by their status and whether they are entities.
    std::uint64_t marked_[qso_statuses][2] = {};
    std::vector<station> labelled_;  // the stations on the disc, while there are few
    std::vector<station> entities_;  // a log's entities on the disc, drawn as marks of their own on any map
    // One bit per pixel of the square around the disc: where a dot is, for
    // maps with more stations than labels; and one per tenth of a degree of
    // bearing: where a station beyond the radius is marked on the rim.
    std::size_t grid_size_;
    bit_grid dots_, suspect_dots_, rim_marks_;
    bit_grid confirmed_dots_, worked_dots_;  // a log's stations at their own positions
};

// A position as people write it: "52.52N 13.38O", "33.85S 151.21O" (in
// English "13.38E"), hundredths of a degree, never a minus sign.
std::string map_position_text(double north, double east, map_language language = map_language::german);

}  // namespace divaviv
