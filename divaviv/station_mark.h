// SPDX-License-Identifier: MIT
// What a station list cannot say about a station and the map of a log
// shows: how its QSOs went, and whether the log or the country file placed
// it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace divaviv {

// In the order of progress, so that the larger of two is the better.
enum class qso_status : std::uint8_t {
    unknown,    // a station list's record: nothing is known of its QSOs
    needed,     // an entity with no selected QSO
    worked,     // selected QSOs, none of them confirmed
    confirmed,  // a selected QSO has QSL_RCVD, LOTW_QSL_RCVD or EQSL_QSL_RCVD Y or V
};
inline constexpr std::size_t qso_statuses = 4;

struct station_mark {
    qso_status status = qso_status::unknown;
    bool entity = false;  // at its entity's position, as the country file gives it
};

}  // namespace divaviv
