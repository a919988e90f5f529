// SPDX-License-Identifier: MIT
// The country file that loggers and contest programs share (cty.dat), read
// into station-list records and into the table that places a call.
//
// Each entity starts with a line of eight fields, each ended by a colon:
//   Name: CQ zone: ITU zone: Continent: Latitude: Longitude: UTC offset: Primary prefix:
// (blanks around the fields; longitudes positive towards the WEST; a '*'
// before the prefix marks an entity that is not on the DXCC list), followed
// by indented lines of aliases separated by commas, the last of them ending
// in ';'. An alias is a prefix, or with a leading '=' a whole call, followed
// by any of its own overrides: (CQ zone) [ITU zone] <latitude/longitude>
// {continent} ~UTC offset~.
#pragma once

#include "import_result.h"
#include "text_reader.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace divaviv {

struct country_entity {
    std::string tag;   // the primary prefix as written, '*' included
    std::string name;
    std::string tail;  // ":CQ zone:latitude:longitude:ITU zone" as the list writes them
    int cq_zone = 0, itu_zone = 0;

    // The entity's record in the station list, under `name`.
    std::string record(const std::string& shown_name) const { return tag + ':' + shown_name + tail; }
};

// What an alias gives a call: its entity, and the zones with the alias's
// overrides. (An alias's position is checked, never used: a call placed by
// the country file stands at its entity's position.)
struct call_entity {
    std::size_t entity = 0;  // index into country_table::entities
    int cq_zone = 0, itu_zone = 0;
};

struct country_table {
    std::vector<country_entity> entities;
    // Upper-cased, without the '='. An alias listed twice keeps its first entity.
    std::unordered_map<std::string, call_entity> exact_calls;
    std::unordered_map<std::string, call_entity> prefixes;
};

// An alias may be this long, overrides included.
inline constexpr std::size_t longest_alias = 256;

// Reads the whole file into `table`, and gives one record per entity in the
// file's order: "prefix:name:CQ zone:latitude:longitude:ITU zone", the
// longitude turned east-positive and the zones without leading zeros, so
// that they read as decimal numbers; the prefix, name and latitude as
// written. Stops at the first line that does not parse (a syntax error by
// line) or at a read error; a file without an entity is an error too.
import_result read_country_file(common::text_reader& reader, country_table& table);

}  // namespace divaviv
