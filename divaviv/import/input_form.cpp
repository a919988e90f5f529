// SPDX-License-Identifier: MIT
#include "input_form.h"

#include "text_basics.h"

#include <algorithm>

namespace divaviv {
namespace {

// Tells a file's form by a fixed series of tests on its opening bytes, the first match deciding.
// Only text before the first NUL is examined: first for an XML start, then for a tag anywhere,
// then for the shape of the first line that is not blank. A NUL counts only once all of these have
// failed.
bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

bool holds_a_field_or_marker(std::string_view text)
{
    const std::size_t size = text.size();
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        std::size_t p = at + 1;
        if (p == size || !letter(text[p]))
            continue;
        while (p < size && (letter(text[p]) || digit(text[p]) || text[p] == '_'))
            ++p;
        // "<EOR>" passes at its '>', "<CALL:5>" at the digit after the colon; a tag cut off at
        // "<CALL:" does not count.
        if (p < size && (text[p] == '>' || (text[p] == ':' && p + 1 < size && digit(text[p + 1]))))
            return true;
    }
    return false;
}

bool begins_with_ignoring_case(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() && common::equal_ignoring_case(text.substr(0, start.size()), start);
}

bool all_digits(std::string_view text)
{
    // all_of holds for an empty range, so an empty field has to be refused separately.
    return !text.empty() && std::all_of(text.begin(), text.end(), digit);
}

bool csv_entity_line(std::string_view line)
{
    // Each of the nine fields needs a comma after it; the aliases behind the ninth are not looked
    // at, so they may be cut off.
    std::string_view fields[9];
    for (std::string_view& field : fields) {
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos)
            return false;
        field = common::trimmed(line.substr(0, comma));
        line.remove_prefix(comma + 1);
    }
    return all_digits(fields[2]) && all_digits(fields[4]) && all_digits(fields[5]);
}

}  // namespace

input_form input_form_of(std::string_view first_bytes)
{
    const std::size_t nul = first_bytes.find('\0');
    std::string_view text = first_bytes.substr(0, nul);
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    // Blank text gives npos here; the clamp to its size keeps substr from throwing.
    const std::string_view start = text.substr(std::min(text.size(), text.find_first_not_of(" \t\r\n")));
    // Has to precede the tag search, which would take "<ADX>" for a marker and answer adif.
    if (begins_with_ignoring_case(start, "<?xml") || begins_with_ignoring_case(start, "<ADX"))
        return input_form::adx;
    // A country file may hold a '<' too: an alias's own position, as in
    // "=W1AW<41.7/72.7>", starts with a digit or a sign.
    if (holds_a_field_or_marker(text))
        return input_form::adif;
    // The first line that is not blank, as far as it is there.
    for (;;) {
        const std::size_t line_feed = text.find('\n');
        const std::string_view line = text.substr(0, line_feed);
        if (!common::trimmed(line).empty()) {
            if (std::count(line.begin(), line.end(), ':') >= 7)
                return input_form::country_dat;
            if (csv_entity_line(line))
                return input_form::country_csv;
            break;
        }
        if (line_feed == std::string_view::npos)
            break;
        text.remove_prefix(line_feed + 1);
    }
    if (nul != std::string_view::npos)
        return input_form::not_text;
    return common::trimmed(text).empty() ? input_form::blank : input_form::adif;
}

}  // namespace divaviv
