// SPDX-License-Identifier: MIT
#include "station_list.h"

#include "field_syntax.h"

#include <charconv>

namespace divaviv {
namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_ignoring_case(std::string_view word, std::string_view prefix)
{
    if (word.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (ascii_lower(word[i]) != ascii_lower(prefix[i]))
            return false;
    return true;
}

}  // namespace

bool check_header(std::string_view line, station_header& header)
{
    field_cursor cursor{line};
    std::string_view my, qth, locator;
    char separator = 0;
    if (!read_word(cursor, my) || !starts_with_ignoring_case(my, "My"))
        return false;
    if (!read_word(cursor, qth) || !starts_with_ignoring_case(qth, "QTH"))
        return false;
    if (!read_char(cursor, separator) || separator != ':')
        return false;
    if (!read_word(cursor, locator) || !parse_locator(locator, header.own_position))
        return false;
    header.locator_as_typed.assign(locator);
    return true;
}

bool is_record_line(std::string_view line) { return line.size() > 10 && line[0] != ' '; }

void replace_char(char* begin, char* end, char from, char to)
{
    // Written without a branch: the compiler turns it into a select, and
    // random text no longer costs a mispredicted jump per character.
    for (char* p = begin; p != end; ++p)
        *p = *p == from ? to : *p;
}

void replace_char(std::string& text, char from, char to)
{
    replace_char(text.data(), text.data() + text.size(), from, to);
}

void split_record(std::string& line, station_record& record)
{
    // Spaces inside fields survive the split as '@'; the separators become
    // the whitespace that ends a word.
    replace_char(line, ' ', '@');
    replace_char(line, ':', ' ');
    replace_char(line, ';', ' ');

    field_cursor cursor{line};
    std::string_view tag, name;
    bool ok = read_word(cursor, tag);
    record.tag = ok ? tag : std::string_view();
    ok = ok && read_word(cursor, name);
    record.name = ok ? name : std::string_view();
    ok = ok && read_integer(cursor, record.value1);
    ok = ok && read_real(cursor, record.latitude);
    ok = ok && read_real(cursor, record.longitude);
    ok = ok && read_integer(cursor, record.value2);

    // The tag keeps its '@': only the name gets its spaces back.
    if (!record.name.empty()) {
        char* name_begin = line.data() + (record.name.data() - line.data());
        replace_char(name_begin, name_begin + record.name.size(), '@', ' ');
    }
}

void write_result_line(common::text_writer& out, const station_record& record, std::uint16_t distance,
                       std::uint16_t bearing)
{
    // " distance bearing value1 value2 ": at most 5 + 3 + 6 + 6 characters and 5 spaces.
    char numbers[32];
    char* p = numbers;
    for (int value : {int{distance}, int{bearing}, int{record.value1}, int{record.value2}}) {
        *p++ = ' ';
        p = std::to_chars(p, p + 6, value).ptr;
    }
    *p++ = ' ';
    // Fields never hold a line feed: they come from one line.
    out.put_plain(record.tag);
    out.put_plain(std::string_view(numbers, static_cast<std::size_t>(p - numbers)));
    out.put_line(record.name);
}

}  // namespace divaviv
