// SPDX-License-Identifier: MIT
// Whom the map is drawn for: the language of its own words and the unit of
// its distances. The console keeps its German whatever the locale says, as
// scripts read it; only the map follows the reader.
#pragma once

namespace divaviv {

enum class map_language { german, english };

// English when the locale names English, German otherwise: the first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty decides, English
// when it starts with "en" ("en_US.UTF-8", "en"). The values are read as
// names, whether or not such a locale is installed; nullptr is unset.
map_language map_language_of(const char* lc_all, const char* lc_messages, const char* lang);

enum class distance_unit { kilometres, miles };

// The statute mile.
inline constexpr double km_per_mile = 1.609344;

}  // namespace divaviv
