// SPDX-License-Identifier: MIT
// A radio log in ADIF's tag format (.adi), read into station-list records:
// one per worked station and position.
//
// The file: optional free text and fields ended by <EOH> (the header), then
// records of fields <NAME:LENGTH>data or <NAME:LENGTH:TYPE>data, each record
// ended by <EOR>. Names, EOH and EOR in any case; whatever stands between
// fields is ignored. LENGTH counts the stored bytes of the data, which may
// hold '<', '>', line ends and Ctrl-Z like any other byte; where a length
// counted in bytes would end inside a multi-byte UTF-8 character, the writer
// counted characters, and the data is taken as that many characters.
//
// Per QSO the fields used are, in their order of preference:
//   tag       CALL, upper-cased
//   position  LAT and LON ("XDDD MM.MMM", X = N/S/E/W) where both are readable,
//             else the centre of GRIDSQUARE (4, 6 or 8 characters; an 8 one
//             extended by GRIDSQUARE_EXT, the first 10 characters used)
//   zones     CQZ and ITUZ, 0 where missing
//   name      QTH, else NAME, else COUNTRY, else the call
#pragma once

#include "byte_stream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace divaviv {

// Whether a file whose first adif_sniff_bytes bytes (or all of a shorter
// file) are `first_bytes` is an ADIF log rather than a country file: it
// holds a field or marker, "<letters:digit" or "<letters>". A country file
// has none: its only '<' opens a position such as "<41.7/72.7>".
inline constexpr std::size_t adif_sniff_bytes = 4096;
bool looks_like_adif(std::string_view first_bytes);

// A data value of a field that is used may be this long; a longer one makes
// its QSO unreadable (other fields are passed over whatever their length).
inline constexpr std::size_t adif_value_limit = 65536;

// A QSO passed over, or taken with a doubt.
struct adif_finding {
    std::int64_t qso = 0;  // counted from 1, in the order of the file
    std::string call;      // upper-cased, control bytes as spaces; empty without a CALL
    std::string what;      // in the words of the program's messages
};

enum class adif_outcome {
    stations,     // records holds at least one station
    no_position,  // the log holds no QSO with a usable position
    format_error, // error says where and what
    read_failed,  // the source reported a read error
};

struct adif_log {
    adif_outcome outcome = adif_outcome::stations;
    // "CALL:name:CQ zone:latitude:longitude:ITU zone", latitude north- and
    // longitude east-positive in degrees with four decimals (about 10 m),
    // one per distinct call and position, in the order first seen.
    std::vector<std::string> records;
    std::int64_t qsos = 0;                 // records read, the last one without <EOR> included
    std::vector<adif_finding> findings;    // the first findings_kept, in file order
    std::int64_t findings_not_kept = 0;    // and how many more there were
    std::int64_t error_byte = 0;           // format_error: offset from 0 of the field's '<'
    std::string error;                     // format_error: what
};

inline constexpr std::size_t findings_kept = 20;

// Reads the whole log from `source` through a fixed buffer; memory grows
// with the number of distinct stations only. A format error ends the reading
// at once, and then records are not to be used.
adif_log read_adif_log(common::byte_source& source);

}  // namespace divaviv
