// SPDX-License-Identifier: MIT
// divaviv --import: a station list made from the country file or from an
// ADIF log, read and checked whole before a byte of the list is written,
// with what was found on the way said on standard error.
#pragma once

#include "console.h"
#include "log_stations.h"
#include "station_map.h"

#include <optional>
#include <string>

namespace divaviv {

// Where Debian's package hamradio-files puts the country file, in both its
// forms: a log's calls are placed by the first of them that is there when
// no --country names another, the one with the DXCC numbers first.
inline constexpr const char* default_country_files[] = {"/usr/share/hamradio-files/cty.csv",
                                                        "/usr/share/hamradio-files/cty.dat"};

// What --import is asked to do; the names as typed.
struct import_request {
    std::string file;
    std::optional<std::string> locator;       // none: MY_GRIDSQUARE of the log
    std::optional<std::string> country_file;  // for a log; none: the default, where present
    std::optional<std::string> output;        // none: standard output, unless there is a map
    std::optional<std::string> needed_log;
    qso_selection selection;
    // The map of the stations read, as the list would be drawn once
    // converted, with what the log tells of each.
    std::optional<std::string> map;
    map_options map_settings;
};

// Done, or why not, as each step of the import says it: the step that meets
// a fault says why on standard error, in the program's words, where it meets
// it; what it returns tells its caller only whether to go on. That is true,
// or what the step made in a std::optional; false or nothing when it failed.
// The import as a whole ends in one of three ways, for the exit status:
enum class import_end {
    written,     // the list is out
    failed,      // a file could not be used; nothing was written
    wrong_call,  // only the files' content shows the command line wrong: the
                 // caller adds the usage lines; nothing was written
};

// The country file or the ADIF log whole, checked, then the station list on
// standard output or into request.output, and the map into request.map;
// with a map and no request.output, no list at all. On an error found in
// the files nothing at all is written; a list written stays where the map
// then cannot be. Which of the two the file is, its start tells.
import_end import_station_list(const import_request& request, const common::standard_streams& streams);

}  // namespace divaviv
