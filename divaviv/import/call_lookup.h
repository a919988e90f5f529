// SPDX-License-Identifier: MIT
// The entity of a call in the country file, found as loggers find it, in
// this order:
//   1. the call upper-cased; an exact alias ("=CALL") equal to the whole
//      call wins, some of which hold '/' parts;
//   2. the call split at '/'. Of the parts after the first, P, M, A, QRP,
//      QRPP and LH say how the station works and are dropped; MM or AM
//      (maritime or aeronautical mobile) means no entity. (A first part is
//      always a call or a prefix: MM/DL1ABC is Scotland.) One part left: an
//      exact alias, else rule 3. Two parts: a single digit as the second
//      replaces the last digit of the first (W1AW/4 is looked up as W4AW,
//      exact alias, else rule 3); otherwise the shorter part, the first
//      where both are as long, is a prefix looked up by rule 3 (EA8/DL1ABC
//      and DL1ABC/EA8 are both EA8). More parts: no entity;
//   3. the longest prefix alias that begins the key gives the entity; but
//      a call itself (not a prefix part) of KG4 is Guantanamo Bay only with
//      two letters after it (KG4AA to KG4ZZ): with any other suffix it is a
//      US station, found by the key's first two characters (K).
// The zones are the entity's, or the overrides of the alias that matched.
#pragma once

#include "country_file.h"

#include <optional>
#include <string_view>

namespace divaviv {

std::optional<call_entity> find_call_entity(const country_table& table, std::string_view call);

}  // namespace divaviv
