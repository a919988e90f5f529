// SPDX-License-Identifier: MIT
// The moment a map shows, as --time gives it: a UTC time in ISO 8601,
// "2027-01-03T18:00Z" or "2027-01-03T18:00:00Z", or "now" for the clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace divaviv {

// A moment as the clock counts it: seconds since 1970-01-01 00:00 UTC,
// without leap seconds (POSIX time).
using utc_seconds = std::int64_t;

// The years the sun's position is good for (sun_position.h).
inline constexpr int first_map_year = 1950;
inline constexpr int last_map_year = 2100;

// The moment `text` names; `now` is what "now" stands for. Nothing for any
// other text, a date that does not exist (2027-02-29), an hour past 23 or a
// minute or second past 59 (a leap second included), and a moment outside
// the years above. Lower-case "t" and "z" are taken as well, as RFC 3339
// allows; a time zone other than Z is not.
std::optional<utc_seconds> parse_utc_time(std::string_view text, utc_seconds now);

// "2027-01-03 18:00 UTC", to the minute, as the legend shows it.
std::string utc_time_text(utc_seconds when);

}  // namespace divaviv
