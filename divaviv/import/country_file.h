// SPDX-License-Identifier: MIT
// The country file that loggers and contest programs share (cty.dat), read
// into station-list records.
//
// Each entity starts with a line of eight fields, each ended by a colon:
//   Name: CQ zone: ITU zone: Continent: Latitude: Longitude: UTC offset: Primary prefix:
// (blanks around the fields; longitudes positive towards the WEST), followed
// by indented lines of alias prefixes, the last of them ending in ';'.
#pragma once

#include "text_reader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace divaviv {

struct country_file_error {
    std::int64_t line = 0;  // counted by line feeds, from 1
    std::string what;       // in the words of the program's messages
};

// One station-list record per entity, in the file's order:
// "prefix:name:CQ zone:latitude:longitude:ITU zone", the longitude turned
// east-positive and the zones without leading zeros, so that they read as
// decimal numbers; the prefix, name and latitude as written. False, with
// `error` set, at the first line that does not parse; a read error is for
// the caller to see in the reader.
bool read_country_file(common::text_reader& reader, std::vector<std::string>& records, country_file_error& error);

}  // namespace divaviv
