// SPDX-License-Identifier: MIT
#include "utc_time.h"

namespace divaviv {
namespace {

// Days from 1970-01-01 to a date of the Gregorian calendar, and back
// (H. Hinnant's days_from_civil and civil_from_days).
std::int64_t days_from_civil(std::int64_t year, int month, int day)
{
    // The year is counted from March, which puts the leap day last: January and February belong to
    // the year before.
    year -= month <= 2;
    // Division rounds towards zero, so a negative year is first moved down by 399 to get the era
    // below it: -1 gives era -1, not 0.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t of_era = year - era * 400;
    // Months run from March as 0 to February as 11, and (153 * m + 2) / 5 is the days before month
    // m: 0, 31, 61, 92 and so on.
    const std::int64_t of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t of_cycle = of_era * 365 + of_era / 4 - of_era / 100 + of_year;
    // An era of 400 years has 146097 days; 719468 is the distance from 0000-03-01 to 1970-01-01.
    return era * 146'097 + of_cycle - 719'468;
}

struct civil_date {
    std::int64_t year;
    int month, day;
};

civil_date civil_from_days(std::int64_t days)
{
    days += 719'468;
    const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
    const std::int64_t of_era = days - era * 146'097;
    // Takes the leap days out before dividing by 365. On the last day of an era, 146096, this is
    // (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would be 400.
    const std::int64_t year_of_era = (of_era - of_era / 1'460 + of_era / 36'524 - of_era / 146'096) / 365;
    const std::int64_t of_year = of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::int64_t month_index = (5 * of_year + 2) / 153;
    const int day = static_cast<int>(of_year - (153 * month_index + 2) / 5 + 1);
    const int month = static_cast<int>(month_index < 10 ? month_index + 3 : month_index - 9);
    return {year_of_era + era * 400 + (month <= 2), month, day};
}

bool leap(std::int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int days_in_month(std::int64_t year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, as it indexes the table.
    return month == 2 && leap(year) ? 29 : days[month - 1];
}

// `count` digits at `at`, or -1.
int digits(std::string_view text, std::size_t at, std::size_t count)
{
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool within_years(utc_seconds when)
{
    // The end is exclusive, so the last second of the last year still counts.
    return when >= days_from_civil(first_map_year, 1, 1) * 86'400 &&
           when < days_from_civil(last_map_year + 1, 1, 1) * 86'400;
}

std::string two_digits(int value) { return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)}; }

}  // namespace

std::optional<utc_seconds> parse_utc_time(std::string_view text, utc_seconds now)
{
    if (text == "now")
        return within_years(now) ? std::optional(now) : std::nullopt;
    // YYYY-MM-DDTHH:MM, then :SS or not, then Z.
    const bool seconds = text.size() == 20;
    // The length test comes first: the fixed positions read below, and text.back(), rely on it.
    if (text.size() != 17 && !seconds)
        return std::nullopt;
    const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = seconds ? digits(text, 17, 2) : 0;
    const char zone = text.back();
    if (text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != 't') || text[13] != ':' ||
        (seconds && text[16] != ':') || (zone != 'Z' && zone != 'z'))
        return std::nullopt;
    // A field that is not all digits arrives as -1 and fails here. The month is tested before
    // days_in_month uses it.
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    const utc_seconds when = days_from_civil(year, month, day) * 86'400 + hour * 3'600 + minute * 60 + second;
    return within_years(when) ? std::optional(when) : std::nullopt;
}

std::string utc_time_text(utc_seconds when)
{
    // Rounds down before 1970 too: -1 gives day -1 and second 86399, which is 1969-12-31 23:59.
    const std::int64_t days = (when >= 0 ? when : when - 86'399) / 86'400;
    const std::int64_t second_of_day = when - days * 86'400;
    const civil_date date = civil_from_days(days);
    return std::to_string(date.year) + '-' + two_digits(date.month) + '-' + two_digits(date.day) + ' ' +
           two_digits(static_cast<int>(second_of_day / 3'600)) + ':' +
           two_digits(static_cast<int>(second_of_day / 60 % 60)) + " UTC";
}

}  // namespace divaviv
