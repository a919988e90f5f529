// SPDX-License-Identifier: MIT
// What every import gives the program: the station list's records, the
// doubts met on the way and what stopped it, for the program to report in
// its own words.
#pragma once

#include "station_mark.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace divaviv {

// A QSO passed over, or taken with a doubt.
struct import_finding {
    std::int64_t qso = 0;  // counted from 1, in the order of the file
    std::string call;      // upper-cased, control bytes as spaces; empty without a CALL
    std::string what;      // in the words of the program's messages
};

inline constexpr std::size_t findings_kept = 20;

// What stopped an import; nothing is to be written then.
struct import_error {
    enum class kind {
        none,
        unreadable,  // the source reported a read error
        syntax,      // at `at`, counted in `unit`, `what` is wrong
        empty,       // nothing to write; `what` says so ("enthaelt keinen Eintrag")
    };
    kind what_kind = kind::none;
    const char* unit = "";  // "Zeile" (counted from 1) or "Byte" (from 0)
    std::int64_t at = 0;
    std::string what;
};

// How the QSOs of a log went.
struct qso_counts {
    std::int64_t read = 0;          // QSOs in the log, a last one without <EOR> included
    std::int64_t selected = 0;      // of them, those that --band, --mode and --confirmed keep
    std::int64_t own_position = 0;  // selected, their call placed where the log puts it
    std::int64_t by_country = 0;    // selected, placed at their entity
    std::int64_t by_number = 0;     // of those, the entity taken from their DXCC field
    std::int64_t not_placed = 0;    // selected, on no record
    std::int64_t with_number = 0;   // selected, carrying a DXCC field, used or not
};

// What a log holds, to say why a selection kept nothing; gathered only
// where a selection was made: the BAND, MODE and SUBMODE values of its QSOs,
// and whether any QSO carries QSL_RCVD, LOTW_QSL_RCVD or EQSL_QSL_RCVD at all.
inline constexpr std::size_t contents_kept = 20;
struct log_values {
    // Upper-cased, control bytes as spaces, each once, in the order first
    // seen; the first contents_kept of them.
    std::vector<std::string> seen;
    bool more = false;  // and others beyond those
};
struct log_contents {
    log_values bands, modes, submodes;
    bool confirmation_fields = false;
};

// An entity as an award counts it, and what the selected QSOs did for it.
struct entity_standing {
    enum class status { needed, worked, confirmed };
    std::size_t entry = 0;  // the country file's entry that stands for it
    status what = status::needed;
    std::int64_t qsos = 0;  // selected QSOs that belong to it
};

struct import_result {
    import_error error;
    // "tag:name:CQ zone:latitude:longitude:ITU zone", east-positive, in order.
    std::vector<std::string> records;
    // A log's: how each record's QSOs went and what placed it, one per
    // record; none from a country file.
    std::vector<station_mark> marks;
    std::vector<import_finding> findings;  // the first findings_kept, in file order
    std::int64_t findings_not_kept = 0;    // and how many more there were
    qso_counts qsos;
    // The MY_GRIDSQUARE most QSOs of a log carry (the first seen on a tie),
    // as written; empty when none carries a locator.
    std::string own_locator;
    std::int64_t own_locator_qsos = 0;
    log_contents contents;
    // read_needed_entities only: every entity the award counts, in the
    // country file's order.
    std::vector<entity_standing> entities;

    bool failed() const { return error.what_kind != import_error::kind::none; }
};

}  // namespace divaviv
