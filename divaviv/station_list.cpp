// SPDX-License-Identifier: MIT
#include "station_list.h"

#include "field_syntax.h"
#include "text_basics.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace divaviv {
namespace {

bool starts_with_ignoring_case(std::string_view word, std::string_view prefix)
{
    return word.size() >= prefix.size() && common::equal_ignoring_case(word.substr(0, prefix.size()), prefix);
}

}  // namespace

bool parse_header(std::string_view line, bool cut, station_header& header)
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
    if (!read_word(cursor, locator))
        return false;
    // JO40HD cut to JO40 would be a square 100 km away: never taken.
    const bool may_be_cut = cut && cursor.position == line.size();
    if ((may_be_cut && locator.size() != 6) || !parse_locator(locator, header.own_position))
        return false;
    header.locator_as_typed.assign(locator);
    return true;
}

header_result read_header(common::text_reader& list, station_header& header)
{
    // Windows editors put a byte-order mark first.
    list.skip_marker_at_start("\xEF\xBB\xBF");
    std::string line;
    const bool read = list.next_line_copy(line, header_limit);
    if (list.failed())
        return header_result::unreadable;
    // The line goes on right after what was read: the last word may be cut.
    const int next = list.peek();
    const bool cut = read && line.size() == header_limit && list.line_feeds() == 0 &&
                     next != common::text_reader::end_of_data && !is_field_space(static_cast<char>(next));
    if (!read || !parse_header(std::string_view(line).substr(0, line.find('\0')), cut, header))
        return header_result::rejected;
    return header_result::accepted;
}

bool is_record_line(std::string_view line) { return line.size() > 10 && line[0] != ' '; }

namespace {

// What ends a field in a line as typed: the separators, and every
// whitespace character but the space, which belongs to its field.
struct field_end_table {
    bool ends[256] = {};
    constexpr field_end_table()
    {
        for (int c = 0; c < 256; ++c)
            ends[c] = c == ':' || c == ';' || (c != ' ' && is_field_space(static_cast<char>(c)));
    }
};
inline constexpr field_end_table field_ends;

bool ends_field(char c) { return field_ends.ends[static_cast<unsigned char>(c)]; }

// Walks one line as typed. Numbers are read up to `number_end`, which may
// lie beyond the line's end where zeros follow it: reading a zero stops a
// number as the end of the line would, and saves the scanners their care
// for the last bytes.
class line_walker {
public:
    line_walker(const char* begin, const char* end, const char* number_end)
        : p_(begin), end_(end), number_end_(number_end)
    {
    }

    bool word(std::string_view& text)
    {
        skip_separators();
        const char* start = p_;
        while (p_ != end_ && !ends_field(*p_))
            ++p_;
        text = std::string_view(start, static_cast<std::size_t>(p_ - start));
        return p_ != start;
    }

    // Once a field cannot be read, no later one is read either.
    template <class Value>
    bool number(bool go_on, Value& value, const char* (*scan)(const char*, const char*, Value&),
                std::uint8_t& problems)
    {
        if (go_on) {
            skip_separators();
            if (const char* stop = scan(p_, number_end_, value)) {
                if (stop != end_ && !ends_field(*stop))
                    problems |= partly_read;
                p_ = stop;
                return true;
            }
        }
        problems |= unreadable;
        return false;
    }

private:
    void skip_separators()
    {
        while (p_ != end_ && ends_field(*p_))
            ++p_;
    }

    const char* p_;
    const char* end_;
    const char* number_end_;
};

void check_range(double value, double limit, std::uint8_t& problems)
{
    if (!(value >= -limit && value <= limit))
        problems |= out_of_range;
}

}  // namespace

field_report record_parser::parse(std::string_view line, station_record& record)
{
    const char* begin = line.data();
    const char* number_end = line.data() + line.size();
    if (line.size() <= sizeof padded_ - padding) {
        std::memcpy(padded_, line.data(), line.size());
        std::memset(padded_ + line.size(), 0, padding);
        begin = padded_;
        number_end = padded_ + line.size() + padding;
    }
    line_walker walker(begin, begin + line.size(), number_end);

    field_report report;
    std::string_view tag, name;
    bool ok = walker.word(tag);
    record.tag = ok ? tag : std::string_view();
    ok = ok && walker.word(name);
    record.name = ok ? name : std::string_view();
    std::uint8_t* problems = report.problems;
    ok = walker.number(ok, record.cq_zone, scan_integer, problems[cq_zone_field]);
    bool latitude_read = ok = walker.number(ok, record.latitude, scan_real, problems[latitude_field]);
    bool longitude_read = ok = walker.number(ok, record.longitude, scan_real, problems[longitude_field]);
    walker.number(ok, record.itu_zone, scan_integer, problems[itu_zone_field]);
    if (latitude_read)
        check_range(record.latitude, 90.0, problems[latitude_field]);
    if (longitude_read)
        check_range(record.longitude, 180.0, problems[longitude_field]);
    return report;
}

namespace {

// Two decimal digits for every number below 100: against std::to_chars, 4%
// less time for 2,000,000 result lines, 3% fewer instructions.
struct digit_pairs {
    char digits[200] = {};
    constexpr digit_pairs()
    {
        for (int i = 0; i < 100; ++i) {
            digits[2 * i] = static_cast<char>('0' + i / 10);
            digits[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
};
inline constexpr digit_pairs pairs;

char* put_pair(char* p, unsigned value)
{
    std::memcpy(p, pairs.digits + 2 * value, 2);
    return p + 2;
}

// Without leading zeros; `value` below 100,000.
char* put_unsigned(char* p, unsigned value)
{
    assert(value < 100'000);
    if (value < 10) {
        *p++ = static_cast<char>('0' + value);
        return p;
    }
    if (value < 100)
        return put_pair(p, value);
    if (value < 1000) {
        *p++ = static_cast<char>('0' + value / 100);
        return put_pair(p, value % 100);
    }
    if (value >= 10000) {
        *p++ = static_cast<char>('0' + value / 10000);
        value %= 10000;
    }
    p = put_pair(p, value / 100);
    return put_pair(p, value % 100);
}

char* put_signed(char* p, int value)
{
    if (value < 0)
        *p++ = '-';
    return put_unsigned(p, static_cast<unsigned>(value < 0 ? -value : value));
}

char* copy_replacing(char* out, std::string_view text, char from, char to)
{
    for (char c : text)
        *out++ = c == from ? to : c;
    return out;
}

// For lines too long for the writer's buffer: the text in pieces.
void put_replacing(common::text_writer& out, std::string_view text, char from, char to)
{
    char piece[4096];
    while (!text.empty()) {
        std::size_t n = std::min(text.size(), sizeof piece);
        copy_replacing(piece, text.substr(0, n), from, to);
        out.put_plain(std::string_view(piece, n));
        text.remove_prefix(n);
    }
}

// " distance bearing CQ-zone ITU-zone ": at most 5 + 3 + 6 + 6 characters and 5 spaces.
constexpr std::size_t numbers_size = 25;

char* put_numbers(char* p, const station_record& record, std::uint16_t distance, std::uint16_t bearing)
{
    assert(bearing < 1000);  // three digits, as numbers_size counts them
    *p++ = ' ';
    p = put_unsigned(p, distance);
    *p++ = ' ';
    p = put_unsigned(p, bearing);
    *p++ = ' ';
    p = put_signed(p, record.cq_zone);
    *p++ = ' ';
    p = put_signed(p, record.itu_zone);
    *p++ = ' ';
    return p;
}

}  // namespace

void write_result_line(common::text_writer& out, const station_record& record, std::uint16_t distance,
                       std::uint16_t bearing)
{
    // Fields never hold a line feed: they come from one line.
    if (char* line = out.room(record.tag.size() + numbers_size + record.name.size())) {
        char* p = copy_replacing(line, record.tag, ' ', '@');
        p = put_numbers(p, record, distance, bearing);
        out.commit(copy_replacing(p, record.name, '@', ' '));
    } else {
        char numbers[numbers_size];
        put_replacing(out, record.tag, ' ', '@');
        out.put_plain(std::string_view(numbers, static_cast<std::size_t>(put_numbers(numbers, record, distance, bearing) - numbers)));
        put_replacing(out, record.name, '@', ' ');
    }
    out.end_line();
}

}  // namespace divaviv
