// SPDX-License-Identifier: MIT
#include "country_file.h"

#include "text_basics.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace divaviv {
namespace {

// Alias lines are indented.
bool is_blank(char c) { return c == ' ' || c == '\t'; }

using common::trimmed;

bool all_digits(std::string_view text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return !text.empty();
}

// A zone: up to three digits, written without its leading zeros.
bool zone(std::string_view text, std::string& out)
{
    if (!all_digits(text) || text.size() > 3)
        return false;
    while (text.size() > 1 && text.front() == '0')
        text.remove_prefix(1);
    out = text;
    return true;
}

// Degrees as "[-]digits[.digits]", within +-limit.
bool degrees(std::string_view text, double limit)
{
    std::string_view unsigned_part = text;
    if (!unsigned_part.empty() && (unsigned_part.front() == '-' || unsigned_part.front() == '+'))
        unsigned_part.remove_prefix(1);
    std::size_t point = unsigned_part.find('.');
    if (!all_digits(unsigned_part.substr(0, point)) ||
        (point != std::string_view::npos && !all_digits(unsigned_part.substr(point + 1))))
        return false;
    double value = 0;
    auto [end, error] = std::from_chars(unsigned_part.data(), unsigned_part.data() + unsigned_part.size(), value);
    return error == std::errc() && end == unsigned_part.data() + unsigned_part.size() && value <= limit;
}

// The same degrees with the other sign, digits unchanged; zero stays unsigned.
std::string negated(std::string_view degrees)
{
    bool negative = degrees.front() == '-';
    if (negative || degrees.front() == '+')
        degrees.remove_prefix(1);
    bool zero = degrees.find_first_not_of("0.") == std::string_view::npos;
    std::string text(negative || zero ? "" : "-");
    return text.append(degrees);
}

// Characters that would end a field, or the record, in a station list.
bool splits_a_field(std::string_view text) { return text.find_first_of(":;\t\v\f") != std::string_view::npos; }

// A NUL would end the line for the conversion, and the others are no text.
bool has_control_byte(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), common::is_control);
}

int zone_number(std::string_view digits)
{
    int value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

// The entity line's fields, or the reason it is none.
std::string entity_fields(std::string_view line, country_entity& entity)
{
    std::string_view fields[8];
    for (std::string_view& field : fields) {
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            return "kein Eintrag 'Name: CQ: ITU: Kontinent: Breite: Laenge: UTC: Praefix:'";
        field = trimmed(line.substr(0, colon));
        line.remove_prefix(colon + 1);
    }
    if (!trimmed(line).empty())
        return "mehr als acht Felder";
    const std::string_view name = fields[0], latitude = fields[4], longitude = fields[5], prefix = fields[7];
    std::string cq, itu;
    if (has_control_byte(name) || has_control_byte(prefix))
        return "Name oder Praefix enthaelt ein Steuerzeichen";
    if (name.empty() || splits_a_field(name))
        return "Name fehlt oder enthaelt ein Trennzeichen";
    if (!zone(fields[1], cq))
        return "CQ-Zone nicht lesbar";
    if (!zone(fields[2], itu))
        return "ITU-Zone nicht lesbar";
    if (!degrees(latitude, 90.0))
        return "Breite nicht lesbar";
    if (!degrees(longitude, 180.0))
        return "Laenge nicht lesbar";
    if (prefix.empty() || prefix.find(' ') != std::string_view::npos || splits_a_field(prefix))
        return "Praefix fehlt oder enthaelt ein Trennzeichen";
    entity.tag = prefix;
    entity.name = name;
    entity.tail = ":" + cq + ":" + std::string(latitude) + ":" + negated(longitude) + ":" + itu;
    entity.cq_zone = zone_number(cq);
    entity.itu_zone = zone_number(itu);
    return {};
}

// One alias: its call or prefix upper-cased, whether it is a whole call,
// and its zones after its overrides; or false where it does not read.
bool read_alias(std::string_view alias, std::string& key, bool& exact, call_entity& target)
{
    exact = !alias.empty() && alias.front() == '=';
    if (exact)
        alias.remove_prefix(1);
    constexpr std::string_view brackets = "()[]<>{}~";
    std::string_view call = alias.substr(0, alias.find_first_of(brackets));
    if (call.empty())
        return false;
    key = common::upper_cased(call);
    alias.remove_prefix(call.size());
    while (!alias.empty()) {
        const std::size_t kind = brackets.find(alias.front());
        if (kind == std::string_view::npos || kind % 2 != 0)
            return false;  // no override, or a closing bracket without its opening one
        const char closing = alias.front() == '~' ? '~' : brackets[kind + 1];
        const std::size_t end = alias.find(closing, 1);
        if (end == std::string_view::npos)
            return false;
        const std::string_view inside = alias.substr(1, end - 1);
        std::string digits;
        switch (alias.front()) {
        case '(':
            if (!zone(inside, digits))
                return false;
            target.cq_zone = zone_number(digits);
            break;
        case '[':
            if (!zone(inside, digits))
                return false;
            target.itu_zone = zone_number(digits);
            break;
        case '<': {
            const std::size_t slash = inside.find('/');
            if (slash == std::string_view::npos || !degrees(inside.substr(0, slash), 90.0) ||
                !degrees(inside.substr(slash + 1), 180.0))
                return false;
            break;
        }
        case '{':
            if (inside.empty())
                return false;
            break;
        default:  // '~', hours from UTC
            if (!degrees(inside, 24.0))
                return false;
            break;
        }
        alias.remove_prefix(end + 1);
    }
    return true;
}

// An entity line is a few dozen characters; one this long has no end.
constexpr std::size_t longest_entity_line = 4096;
// Alias lines are read through in pieces of this many characters, never held.
constexpr std::size_t alias_piece = 256;

class country_file_reader {
public:
    country_file_reader(common::text_reader& reader, country_table& table, import_result& result)
        : reader_(reader), table_(table), result_(result)
    {
    }

    void read()
    {
        bool aliases_open = false;  // the last entity's alias list has not ended with ';'
        std::int64_t last_line = 0;
        for (;;) {
            const std::int64_t number = reader_.line_feeds() + 1;
            if (!reader_.next_line_copy(piece_, alias_piece))
                break;
            if (!trimmed(piece_).empty() && !is_blank(piece_.front())) {
                last_line = number;
                if (aliases_open)
                    return fail(number, "die Aliasliste davor endet nicht mit ';'");
                if (!entity(number))
                    return;
                aliases_open = true;
                continue;
            }
            char last = '\0';  // the line's last character that is not blank
            if (!alias_line(number, aliases_open, last))
                return;
            if (last != '\0') {
                last_line = number;
                aliases_open = last != ';';
            }
        }
        if (aliases_open)
            fail(last_line, "die Aliasliste endet nicht mit ';'");
    }

private:
    // The entity line whose first piece has been read.
    bool entity(std::int64_t number)
    {
        std::string line = piece_;
        while (!line_ended(number)) {
            if (line.size() >= longest_entity_line || !reader_.next_line_copy(piece_, alias_piece))
                break;
            line += piece_;
        }
        if (line.size() >= longest_entity_line && !line_ended(number)) {
            fail(number, "Eintragszeile ohne Ende (mehr als " + std::to_string(longest_entity_line) + " Zeichen)");
            return false;
        }
        country_entity entity;
        if (std::string what = entity_fields(line, entity); !what.empty()) {
            fail(number, what);
            return false;
        }
        result_.records.push_back(entity.record(entity.name));
        table_.entities.push_back(std::move(entity));
        return true;
    }

    // An alias line, or a blank one, whose first piece has been read:
    // through to its end, its aliases into the table as they end.
    bool alias_line(std::int64_t number, bool aliases_open, char& last)
    {
        for (;;) {
            for (char c : piece_) {
                if (!common::is_blank_or_control(c)) {
                    if (last == '\0' && !aliases_open) {
                        fail(number, table_.entities.empty() ? "Aliaszeile vor dem ersten Eintrag"
                                                             : "Aliaszeile nach dem ';' des Eintrags");
                        return false;
                    }
                    last = c;
                }
                if (common::is_blank_or_control(c) || c == ',' || c == ';') {
                    if (!end_alias(number))
                        return false;
                } else if (alias_.size() == longest_alias) {
                    fail(number, "Alias laenger als " + std::to_string(longest_alias) + " Zeichen");
                    return false;
                } else {
                    alias_ += c;
                }
            }
            if (line_ended(number) || !reader_.next_line_copy(piece_, alias_piece))
                break;
        }
        return end_alias(number);
    }

    bool end_alias(std::int64_t number)
    {
        if (alias_.empty())
            return true;
        const std::size_t index = table_.entities.size() - 1;
        call_entity target{index, table_.entities[index].cq_zone, table_.entities[index].itu_zone};
        std::string key;
        bool exact = false;
        if (!read_alias(alias_, key, exact, target)) {
            fail(number, "Alias nicht lesbar");
            return false;
        }
        (exact ? table_.exact_calls : table_.prefixes).emplace(std::move(key), target);
        alias_.clear();
        return true;
    }

    // The line that began as line `number` has been read up to its line feed or the end.
    bool line_ended(std::int64_t number)
    {
        return reader_.line_feeds() + 1 > number || reader_.peek() == common::text_reader::end_of_data;
    }

    void fail(std::int64_t line, std::string what)
    {
        result_.error = {import_error::kind::syntax, "Zeile", line, std::move(what)};
    }

    common::text_reader& reader_;
    country_table& table_;
    import_result& result_;
    std::string piece_;
    std::string alias_;  // the alias being read
};

}  // namespace

import_result read_country_file(common::text_reader& reader, country_table& table)
{
    import_result result;
    // Windows editors put a byte-order mark first.
    reader.skip_marker_at_start("\xEF\xBB\xBF");
    country_file_reader(reader, table, result).read();
    // A read error ends the lines early; what it left unfinished is no syntax error.
    if (reader.failed())
        result.error = {import_error::kind::unreadable, "", 0, {}};
    else if (!result.failed() && table.entities.empty())
        result.error = {import_error::kind::empty, "", 0, "enthaelt keinen Eintrag"};
    if (result.failed())
        result.records.clear();
    return result;
}

}  // namespace divaviv
