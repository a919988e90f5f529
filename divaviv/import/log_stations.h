// SPDX-License-Identifier: MIT
// The QSOs of an ADIF log made into station-list records.
//
// Per QSO the fields used are, in their order of preference:
//   tag       CALL, upper-cased
//   position  LAT and LON ("XDDD MM.MMM", X = N/S/E/W) where both are readable,
//             else the centre of GRIDSQUARE (4, 6 or 8 characters; an 8 one
//             extended by GRIDSQUARE_EXT, the first 10 characters used)
//   zones     CQZ and ITUZ; where missing, those of the call's entity, else 0
//   name      QTH, else NAME, else COUNTRY, else the entity's name, else the call
//
// A call with a position of its own in any QSO gets one record per position,
// as the first QSO there gives it. A call with none in any QSO is placed by
// the country file (call_lookup.h), where there is one: all such calls of an
// entity make one record, the entity's as the country file's import writes
// it, named with their count ("Japan (57 Rufzeichen, 80 QSOs)"). What stays
// unplaced draws a finding; without a country file so does every QSO
// without a position.
//
// Each record is marked (station_mark.h) confirmed where a selected QSO of
// it is, else worked: a station by the QSOs at its position and those of
// its call without one, an entity by those of the calls placed at it.
#pragma once

#include "adif_log.h"
#include "country_file.h"
#include "import_result.h"

#include <string>

namespace divaviv {

// Which QSOs count: every given condition must hold.
struct qso_selection {
    std::string band;  // BAND, any case ("20m"); empty: any
    std::string mode;  // MODE or SUBMODE, any case ("FT4" is a submode of MFSK); empty: any
    bool confirmed = false;  // QSL_RCVD, LOTW_QSL_RCVD or EQSL_QSL_RCVD is Y or V

    bool keeps(const adif_qso& qso) const;
};

// The records of the selected QSOs, with `countries` where not null. Memory
// grows with the distinct calls and positions only. An error of the log
// (or a log that places no QSO: kind empty) leaves no records.
import_result read_log_stations(common::byte_source& log, const country_table* countries,
                                const qso_selection& selection);

// The entities of `countries` to which no selected QSO of the log belongs
// (by its call, whatever position it has), as the country file's import
// writes them, in the file's order. qsos.by_country counts the QSOs that
// belong to an entity, qsos.not_placed those that belong to none.
import_result read_needed_entities(common::byte_source& log, const country_table& countries,
                                   const qso_selection& selection);

}  // namespace divaviv
