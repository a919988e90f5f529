// SPDX-License-Identifier: MIT
// The country file that loggers and contest programs share, read into
// station-list records and into the table that places a call. It comes in
// two forms, told apart by the first line that is not blank: cty.dat, and
// cty.csv, which adds each entity's DXCC number.
//
// cty.dat: each entity starts with a line of eight fields, each ended by a
// colon:
//   Name: CQ zone: ITU zone: Continent: Latitude: Longitude: UTC offset: Primary prefix:
// (blanks around the fields; longitudes positive towards the WEST; a '*'
// before the prefix marks an entity that is not on the DXCC list), followed
// by indented lines of aliases separated by commas, the last of them ending
// in ';'. An alias is a prefix, or with a leading '=' a whole call, followed
// by any of its own overrides: (CQ zone) [ITU zone] <latitude/longitude>
// {continent} ~UTC offset~.
//
// cty.csv: one line per entity, ten fields separated by commas:
//   Primary prefix,Name,DXCC number,Continent,CQ zone,ITU zone,Latitude,Longitude,UTC offset,Aliases;
// the same fields as above, the aliases the same but separated by blanks.
// The entries with a '*' count for other awards only: each shares its DXCC
// number with the entity that DXCC counts (Sicily's is Italy's).
#pragma once

#include "import_result.h"
#include "text_reader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace divaviv {

struct country_entity {
    std::string tag;   // the primary prefix as written, '*' included
    std::string name;
    std::string tail;  // ":CQ zone:latitude:longitude:ITU zone" as the list writes them
    int cq_zone = 0, itu_zone = 0;
    int dxcc = 0;  // the DXCC number; 0 where the file has none (cty.dat)

    // Not on the DXCC list on its own ('*' before the prefix).
    bool counts_for_other_awards_only() const { return !tag.empty() && tag.front() == '*'; }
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
    // Every entity has its DXCC number (cty.csv); then, for each number, the
    // entry that stands for it in an award's count: the first without a
    // '*', else the first with the number.
    bool numbered = false;
    std::unordered_map<int, std::size_t> entry_of_number;

    // How many entities an award counts: DXCC numbers where the file has
    // them, else its entries.
    std::size_t counted_entities() const { return numbered ? entry_of_number.size() : entities.size(); }
    // The entry that stands for `entity` in that count (itself without numbers).
    std::size_t counting_entry(std::size_t entity) const
    {
        return numbered ? entry_of_number.at(entities[entity].dxcc) : entity;
    }
    // The entry that stands for a DXCC number, where the file has numbers and that one.
    std::optional<std::size_t> entry_for_number(int number) const
    {
        auto found = entry_of_number.find(number);
        return found == entry_of_number.end() ? std::nullopt : std::optional<std::size_t>(found->second);
    }
};

// An alias may be this long, overrides included.
inline constexpr std::size_t longest_alias = 256;

// Reads the whole file, of either form, into `table`, and gives one record
// per entity in the file's order: "prefix:name:CQ zone:latitude:longitude:
// ITU zone", the longitude turned east-positive and the zones without
// leading zeros, so that they read as decimal numbers; the prefix, name and
// latitude as written. The two forms of one file give the same records but
// for the names, which are each file's own. Stops at the first line that
// does not parse (a syntax error by line) or at a read error; a file
// without an entity is an error too.
import_result read_country_file(common::text_reader& reader, country_table& table);

}  // namespace divaviv
