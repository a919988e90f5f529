// SPDX-License-Identifier: MIT
// --time as a ham types it: UTC in ISO 8601 to the minute or the second, or
// "now"; every other text refused.
#include "utc_time.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace divaviv {
namespace {

// Handed to the parser as its clock, so the "now" row gives the same result on every run. No other
// row expects this value, so a dated text that fell back to the clock would show up.
constexpr utc_seconds clock_now = 1'798'797'600;  // 2027-01-01 10:00 UTC

TEST(UtcTime, ReadsTheTimesAsIso8601WritesThem)
{
    // Seconds since 1970 as `date -u -d TEXT +%s` gives them.
    const struct {
        std::string_view text;
        utc_seconds expected;
    } cases[] = {
        {"2027-01-03T18:00Z", 1'798'999'200},
        {"2027-01-03T18:00:00Z", 1'798'999'200},
        {"2027-01-03T18:00:59Z", 1'798'999'259},
        {"2027-06-21t18:00z", 1'813'600'800},
        {"1950-01-01T00:00Z", -631'152'000},
        {"1969-12-31T23:59:59Z", -1},
        {"1970-01-01T00:00Z", 0},
        {"2000-02-29T12:00Z", 951'825'600},
        {"2024-02-29T23:59Z", 1'709'251'140},
        {"2100-12-31T23:59:59Z", 4'133'980'799},
        {"now", clock_now},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Compared as an optional: a refusal counts as a mismatch, and -1 stays an ordinary time,
        // the second before 1970, not an error mark.
        EXPECT_EQ(parse_utc_time(c.text, clock_now), std::optional(c.expected));
    }
}

TEST(UtcTime, RefusesWhatIsNoUtcTimeOrOutsideTheSunsYears)
{
    // 2100-02-29 is refused because a century year is a leap year only when 400 divides it, as it
    // does 2000 above. The leap second 23:59:60 is refused too.
    for (std::string_view text : {
             "", "Now", "NOW", "today",
             "2027-01-03", "2027-01-03T18Z", "2027-01-03T18:00", "2027-01-03T18:00:00",  // no hour, no zone
             "2027-01-03 18:00Z", "2027-01-03T18:00+00:00", "2027-01-03T18:00:00.5Z", "2027-01-03T19:00+01",
             "2027-1-3T18:00Z", "27-01-03T18:00Z", "2027/01/03T18:00Z", "2027-01-03T18.00Z", "+2027-01-03T18:00Z",
             "2027-01-03T18:00ZZ", " 2027-01-03T18:00Z", "2027-01-03T18:00Z ", "2027-01-03T1a:00Z",
             "2027-00-10T12:00Z", "2027-13-10T12:00Z", "2027-01-00T12:00Z", "2027-01-32T12:00Z",
             "2027-02-29T12:00Z", "2100-02-29T12:00Z", "2027-04-31T12:00Z",  // no such day
             "2027-01-03T24:00Z", "2027-01-03T18:60Z", "2016-12-31T23:59:60Z",
             "1949-12-31T23:59:59Z", "2101-01-01T00:00Z", "0000-01-01T00:00Z", "9999-12-31T23:59Z",
         }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parse_utc_time(text, clock_now), std::nullopt);
    }
    // The clock outside them too.
    EXPECT_EQ(parse_utc_time("now", 4'133'980'800), std::nullopt);
    // One second before 1950-01-01T00:00Z, which is -631'152'000 and still accepted above; the
    // upper limit is likewise tested one second past 2100-12-31T23:59:59Z.
    EXPECT_EQ(parse_utc_time("now", -631'152'001), std::nullopt);
}

TEST(UtcTime, WritesTheTimeToTheMinuteForTheLegend)
{
    // 18:00:59 stays 18:00: the seconds are dropped, not rounded.
    EXPECT_EQ(utc_time_text(1'798'999'259), "2027-01-03 18:00 UTC");
    // Before 1970 the minute must round down: dividing -1 by 60 truncates to 0, which would print
    // 1970-01-01 00:00.
    EXPECT_EQ(utc_time_text(-1), "1969-12-31 23:59 UTC");
    EXPECT_EQ(utc_time_text(-631'152'000), "1950-01-01 00:00 UTC");
    EXPECT_EQ(utc_time_text(951'825'600), "2000-02-29 12:00 UTC");
    EXPECT_EQ(utc_time_text(4'133'980'799), "2100-12-31 23:59 UTC");
}

}  // namespace
}  // namespace divaviv
