// SPDX-License-Identifier: MIT
// The QSOs of an ADIF log made into station-list records.
//
// Per QSO the fields used are, in their order of preference:
//   tag       CALL, upper-cased
//   position  LAT and LON ("XDDD MM.MMM", X = N/S/E/W) where both are readable,
//             else the centre of GRIDSQUARE (4, 6 or 8 characters; an 8 one
//             extended by GRIDSQUARE_EXT, the first 10 characters used)
//   zones     CQZ and ITUZ; where missing, those of the QSO's entity, else 0
//   name      QTH, else NAME, else COUNTRY, else the entity's name, else the call
//
// A QSO's entity is the one its DXCC field names where it carries one and
// the country file has numbers (cty.csv): of the entries with that number
// the one its call gives, where that has it (IT9ABC with 248 stays Sicily),
// else the one that DXCC counts the number at; 0 is none (at sea or in the
// air). Else, and where the file does not know the number, it is its
// call's (call_lookup.h).
//
// A call with a position of its own in any QSO gets one record per position,
// as the first QSO there gives it. A call with none in any QSO is placed by
// the country file, where there is one, QSO by QSO at its entity: all such
// calls of an entity make one record, the entity's as the country file's
// import writes it, named with their count ("Japan (57 Rufzeichen, 80
// QSOs)"). What stays unplaced draws a finding, as does a DXCC field that
// cannot be read, and once each number the file does not know; without a
// country file every QSO without a position draws one.
//
// Each record is marked (station_mark.h) confirmed where a selected QSO of
// it is, else worked: a station by the QSOs at its position and those of
// its call without one, an entity by the QSOs placed at it.
#pragma once

#include "adif_log.h"
#include "country_file.h"
#include "import_result.h"

#include <string>
#include <vector>

namespace divaviv {

// Which QSOs count: every kind of condition given must hold, and of the
// values of one kind any one will do.
struct qso_selection {
    std::vector<std::string> bands = {};  // BAND, any case ("20m"); none: any
    std::vector<std::string> modes = {};  // MODE or SUBMODE, any case ("FT4" is a submode of MFSK); none: any
    bool confirmed = false;  // QSL_RCVD, LOTW_QSL_RCVD or EQSL_QSL_RCVD is Y or V

    bool selects() const { return !bands.empty() || !modes.empty() || confirmed; }
    bool keeps(const adif_qso& qso) const;
};

// The records of the selected QSOs, with `countries` where not null. Memory
// grows with the distinct calls and positions only. An error of the log
// leaves no records, and so does a log that places no QSO (kind empty,
// "enthaelt kein QSO", "enthaelt keine ausgewaehlten QSOs" or "enthaelt
// keinen Standort"); where a selection was made, `contents` says what the
// log holds.
import_result read_log_stations(common::byte_source& log, const country_table* countries,
                                const qso_selection& selection);

// The entities as an award counts them to which no selected QSO of the log
// belongs (by its entity as above, whatever position it has), as the
// country file's import writes them, in the file's order; `entities` gives
// each counted entity's standing. Where the file has DXCC numbers, an
// entity is a number, at its entry without '*' (a QSO with Sicily works
// Italy), else each entry counts. qsos.by_country counts the QSOs that
// belong to an entity, qsos.not_placed those that belong to none. A log
// without a QSO, or a selection that keeps none, is an error of kind
// empty, as for the records above.
import_result read_needed_entities(common::byte_source& log, const country_table& countries,
                                   const qso_selection& selection);

}  // namespace divaviv
