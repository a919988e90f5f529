// SPDX-License-Identifier: MIT
#include "country_file.h"

#include "text_basics.h"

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
    return (negative || zero ? "" : "-") + std::string(degrees);
}

// Characters that would end a field, or the record, in a station list.
bool splits_a_field(std::string_view text) { return text.find_first_of(":;\t\v\f") != std::string_view::npos; }

// A NUL would end the line for the conversion, and the others are no text.
bool has_control_byte(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F')
            return true;
    return false;
}

// The entity line as a record, or the reason it is none.
std::string entity_record(std::string_view line, std::string& record)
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
    record.assign(prefix).append(":").append(name).append(":").append(cq).append(":").append(latitude);
    record.append(":").append(negated(longitude)).append(":").append(itu);
    return {};
}

}  // namespace

namespace {

// An entity line is a few dozen characters; one this long has no end.
constexpr std::size_t longest_entity_line = 4096;
// Alias lines are read through in pieces of this many characters, never held.
constexpr std::size_t alias_piece = 256;

struct found_line {
    std::int64_t number = 0;  // counted by line feeds, from 1
    char alias_end = '\0';    // an alias line's last character; none for an entity line
};

class country_file_lines {
public:
    explicit country_file_lines(common::text_reader& reader) : reader_(reader) {}

    // The next line that is not blank; false at the end of the data (or at
    // a read error, which the caller sees in the reader).
    bool next(found_line& found)
    {
        for (;;) {
            found = {reader_.line_feeds() + 1, '\0'};
            if (!reader_.next_line_copy(piece_, alias_piece))
                return false;
            if (!trimmed(piece_).empty() && !is_blank(piece_.front()))
                return true;  // an entity line: its first piece
            // An alias line, or a blank one: through to its end.
            while (true) {
                found.alias_end = last_non_blank(piece_, found.alias_end);
                if (line_ended(found.number) || !reader_.next_line_copy(piece_, alias_piece))
                    break;
            }
            if (found.alias_end != '\0')
                return true;
        }
    }

    // The rest of an entity line after its first piece; false when it has
    // no end within the longest line there can be.
    bool entity_line(std::int64_t number, std::string& line)
    {
        line = piece_;
        while (!line_ended(number)) {
            if (line.size() >= longest_entity_line || !reader_.next_line_copy(piece_, alias_piece))
                return line.size() < longest_entity_line;
            line += piece_;
        }
        return true;
    }

private:
    static char last_non_blank(std::string_view text, char before)
    {
        std::string_view kept = trimmed(text);
        return kept.empty() ? before : kept.back();
    }

    // The line that began as line `number` has been read up to its line feed or the end.
    bool line_ended(std::int64_t number)
    {
        return reader_.line_feeds() + 1 > number || reader_.peek() == common::text_reader::end_of_data;
    }

    common::text_reader& reader_;
    std::string piece_;
};

}  // namespace

bool read_country_file(common::text_reader& reader, std::vector<std::string>& records, country_file_error& error)
{
    // Windows editors put a byte-order mark first.
    reader.skip_marker_at_start("\xEF\xBB\xBF");
    country_file_lines lines(reader);
    bool aliases_open = false;  // the last entity's alias list has not ended with ';'
    std::int64_t last_line = 0;
    for (found_line found; lines.next(found);) {
        const std::int64_t number = found.number;
        last_line = number;
        if (found.alias_end != '\0') {
            if (!aliases_open) {
                error = {number, records.empty() ? "Aliaszeile vor dem ersten Eintrag"
                                                 : "Aliaszeile nach dem ';' des Eintrags"};
                return false;
            }
            aliases_open = found.alias_end != ';';
            continue;
        }
        if (aliases_open) {
            error = {number, "die Aliasliste davor endet nicht mit ';'"};
            return false;
        }
        std::string line, record;
        if (!lines.entity_line(number, line)) {
            error = {number, "Eintragszeile ohne Ende (mehr als " + std::to_string(longest_entity_line) + " Zeichen)"};
            return false;
        }
        if (std::string what = entity_record(line, record); !what.empty()) {
            error = {number, what};
            return false;
        }
        records.push_back(std::move(record));
        aliases_open = true;
    }
    if (aliases_open) {
        error = {last_line, "die Aliasliste endet nicht mit ';'"};
        return false;
    }
    return true;
}

}  // namespace divaviv
