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

int decimal_value(std::string_view digits)
{
    int value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

// The fields both forms share, checked alike, into `entity`; the reason
// they are no entity, or nothing.
std::string entity_fields(std::string_view name, std::string_view cq_text, std::string_view itu_text,
                          std::string_view latitude, std::string_view longitude, std::string_view prefix,
                          country_entity& entity)
{
    std::string cq, itu;
    if (has_control_byte(name) || has_control_byte(prefix))
        return "Name oder Praefix enthaelt ein Steuerzeichen";
    if (name.empty() || splits_a_field(name))
        return "Name fehlt oder enthaelt ein Trennzeichen";
    if (!zone(cq_text, cq))
        return "CQ-Zone nicht lesbar";
    if (!zone(itu_text, itu))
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
    entity.cq_zone = decimal_value(cq);
    entity.itu_zone = decimal_value(itu);
    return {};
}

// A cty.dat entity line: its eight fields, each ended by a colon.
std::string dat_entity(std::string_view line, country_entity& entity)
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
    return entity_fields(fields[0], fields[1], fields[2], fields[4], fields[5], fields[7], entity);
}

// The nine fields of a cty.csv line before its aliases, each ended by a comma.
std::string csv_entity(std::string_view head, country_entity& entity)
{
    std::string_view fields[9];
    for (std::string_view& field : fields) {
        const std::size_t comma = head.find(',');
        if (comma == std::string_view::npos)
            return "kein Eintrag 'Praefix,Name,DXCC,Kontinent,CQ,ITU,Breite,Laenge,UTC,Aliase;'";
        field = trimmed(head.substr(0, comma));
        head.remove_prefix(comma + 1);
    }
    if (std::string what = entity_fields(fields[1], fields[4], fields[5], fields[6], fields[7], fields[0], entity);
        !what.empty())
        return what;
    // ADIF's DXCC entity codes have up to three digits; 0 stands for none.
    const std::string_view number = fields[2];
    if (!all_digits(number) || number.size() > 3 || decimal_value(number) == 0)
        return "DXCC-Nummer nicht lesbar";
    entity.dxcc = decimal_value(number);
    return {};
}

// Which form a file has, by the start of its first line that is not blank:
// a cty.dat entity line holds colons, a cty.csv one commas and never a colon.
enum class file_form { not_yet_known, dat, csv };

file_form form_of(std::string_view first_line)
{
    return first_line.find(':') == std::string_view::npos && first_line.find(',') != std::string_view::npos
               ? file_form::csv
               : file_form::dat;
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
            target.cq_zone = decimal_value(digits);
            break;
        case '[':
            if (!zone(inside, digits))
                return false;
            target.itu_zone = decimal_value(digits);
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
            const bool blank = trimmed(piece_).empty();
            if (form_ == file_form::not_yet_known && !blank)
                form_ = form_of(piece_);
            if (form_ == file_form::csv) {
                if (!csv_line(number))
                    return;
                continue;
            }
            if (!blank && !is_blank(piece_.front())) {
                last_line = number;
                if (aliases_open) {
                    fail(number, "die Aliasliste davor endet nicht mit ';'");
                    return;
                }
                if (!dat_entity_line(number))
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

    bool numbered() const { return form_ == file_form::csv; }

private:
    // The cty.dat entity line whose first piece has been read.
    bool dat_entity_line(std::int64_t number)
    {
        std::string line = piece_;
        while (!line_ended(number)) {
            if (line.size() >= longest_entity_line || !reader_.next_line_copy(piece_, alias_piece))
                break;
            line += piece_;
        }
        if (line.size() >= longest_entity_line && !line_ended(number))
            return fail(number, "Eintragszeile ohne Ende (mehr als " + std::to_string(longest_entity_line) + " Zeichen)");
        country_entity entity;
        if (std::string what = dat_entity(line, entity); !what.empty())
            return fail(number, what);
        add(std::move(entity));
        return true;
    }

    // The cty.csv line whose first piece has been read, or a blank one: its
    // nine fields held, its aliases read through in pieces up to the ';'.
    bool csv_line(std::int64_t number)
    {
        std::string head = piece_;
        const auto commas = [&head] { return std::count(head.begin(), head.end(), ','); };
        while (commas() < 9 && !line_ended(number) && head.size() < longest_entity_line &&
               reader_.next_line_copy(piece_, alias_piece))
            head += piece_;
        if (commas() < 9) {
            if (!line_ended(number))
                return fail(number, "Eintragszeile ohne Ende (mehr als " + std::to_string(longest_entity_line) +
                                        " Zeichen)");
            if (trimmed(head).empty())
                return true;
        }
        std::size_t aliases = 0;  // after the ninth comma
        for (int comma = 0; comma < 9; ++comma) {
            const std::size_t at = head.find(',', aliases);
            aliases = at == std::string::npos ? head.size() : at + 1;
        }
        country_entity entity;
        if (std::string what = csv_entity(std::string_view(head).substr(0, aliases), entity); !what.empty())
            return fail(number, what);
        add(std::move(entity));
        bool ended = false;  // the ';' has come
        piece_ = head.substr(aliases);
        for (;;) {
            for (char c : piece_) {
                if (ended) {
                    if (!common::is_blank_or_control(c))
                        return fail(number, "Text nach dem ';' der Aliasliste");
                } else if (c == ',') {
                    return fail(number, "mehr als zehn Felder");
                } else if (!alias_character(number, c)) {
                    return false;
                }
                ended = ended || c == ';';
            }
            if (line_ended(number) || !reader_.next_line_copy(piece_, alias_piece))
                break;
        }
        if (!end_alias(number))
            return false;
        return ended || fail(number, "die Aliasliste endet nicht mit ';'");
    }

    void add(country_entity entity)
    {
        result_.records.push_back(entity.record(entity.name));
        table_.entities.push_back(std::move(entity));
    }

    // A cty.dat alias line, or a blank one, whose first piece has been
    // read: through to its end, its aliases into the table as they end.
    bool alias_line(std::int64_t number, bool aliases_open, char& last)
    {
        for (;;) {
            for (char c : piece_) {
                if (!common::is_blank_or_control(c)) {
                    if (last == '\0' && !aliases_open)
                        return fail(number, table_.entities.empty() ? "Aliaszeile vor dem ersten Eintrag"
                                                                    : "Aliaszeile nach dem ';' des Eintrags");
                    last = c;
                }
                if (!alias_character(number, c))
                    return false;
            }
            if (line_ended(number) || !reader_.next_line_copy(piece_, alias_piece))
                break;
        }
        return end_alias(number);
    }

    // One character of an alias list: a blank, a control byte, ',' or ';'
    // ends the alias being read.
    bool alias_character(std::int64_t number, char c)
    {
        // An entity line has its length limit; zeros without end would be an
        // endless blank line.
        if (c == '\0')
            return fail(number, "NUL-Byte: keine Textdatei");
        if (common::is_blank_or_control(c) || c == ',' || c == ';')
            return end_alias(number);
        if (alias_.size() == longest_alias)
            return fail(number, "Alias laenger als " + std::to_string(longest_alias) + " Zeichen");
        alias_ += c;
        return true;
    }

    bool end_alias(std::int64_t number)
    {
        if (alias_.empty())
            return true;
        const std::size_t index = table_.entities.size() - 1;
        call_entity target{index, table_.entities[index].cq_zone, table_.entities[index].itu_zone};
        std::string key;
        bool exact = false;
        if (!read_alias(alias_, key, exact, target))
            return fail(number, "Alias nicht lesbar");
        (exact ? table_.exact_calls : table_.prefixes).emplace(std::move(key), target);
        alias_.clear();
        return true;
    }

    // The line that began as line `number` has been read up to its line feed or the end.
    bool line_ended(std::int64_t number)
    {
        return reader_.line_feeds() + 1 > number || reader_.peek() == common::text_reader::end_of_data;
    }

    // Always false, for `return fail(...)`.
    bool fail(std::int64_t line, std::string what)
    {
        result_.error = {import_error::kind::syntax, "Zeile", line, std::move(what)};
        return false;
    }

    common::text_reader& reader_;
    country_table& table_;
    import_result& result_;
    std::string piece_;
    std::string alias_;  // the alias being read
    file_form form_ = file_form::not_yet_known;
};

// Each DXCC number's entry for the award's count: the first without a '*'.
void number_the_entries(country_table& table)
{
    for (std::size_t e = 0; e < table.entities.size(); ++e) {
        auto [entry, first] = table.entry_of_number.try_emplace(table.entities[e].dxcc, e);
        if (!first && table.entities[entry->second].counts_for_other_awards_only() &&
            !table.entities[e].counts_for_other_awards_only())
            entry->second = e;
    }
}

}  // namespace

import_result read_country_file(common::text_reader& reader, country_table& table)
{
    import_result result;
    // Windows editors put a byte-order mark first.
    reader.skip_marker_at_start("\xEF\xBB\xBF");
    country_file_reader file(reader, table, result);
    file.read();
    table.numbered = file.numbered();
    // A read error ends the lines early; what it left unfinished is no syntax error.
    if (reader.failed())
        result.error = {import_error::kind::unreadable, "", 0, {}};
    else if (!result.failed() && table.entities.empty())
        result.error = {import_error::kind::empty, "", 0, "enthaelt keinen Eintrag"};
    if (result.failed())
        result.records.clear();
    else if (table.numbered)
        number_the_entries(table);
    return result;
}

}  // namespace divaviv
