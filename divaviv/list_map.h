// SPDX-License-Identifier: MIT
// The map of a station list that an import holds in memory: its lines read
// and converted by the conversion's own loop (conversion.h), as the list
// written out and converted would be, so that every station has the
// distance and bearing of its result line; each drawn with its mark.
#pragma once

#include "station_map.h"
#include "station_mark.h"
#include "text_writer.h"

#include <string>
#include <vector>

namespace divaviv {

// The list "My QTH : LOCATOR", then `records`, each with the mark of the
// same number (none: a list's); the map of it written to `out`. False, and
// nothing written, where the header cannot be read (a LOCATOR the import
// did not check).
bool write_list_map(const std::string& locator, const std::vector<std::string>& records,
                    const std::vector<station_mark>& marks, const map_options& options, common::text_writer& out);

}  // namespace divaviv
