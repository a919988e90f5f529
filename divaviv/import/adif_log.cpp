// SPDX-License-Identifier: MIT
#include "adif_log.h"

#include "geometry.h"
#include "text_basics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

namespace divaviv {
namespace {

using common::ascii_upper;
using common::equal_ignoring_case;
using common::is_blank_or_control;
using common::trimmed;

// Reads ahead through one fixed buffer; what lies before the cursor may be
// dropped at the next refill.
class input_buffer {
public:
    explicit input_buffer(common::byte_source& source)
        : cursor(nullptr), end(nullptr), source_(source), buffer_(new char[capacity])
    {
        cursor = end = buffer_.get();
    }

    static constexpr std::size_t capacity = 1 << 16;

    // At least `n` (at most `capacity`) bytes from the cursor on, where the
    // file still holds them; false when fewer are left.
    bool ensure(std::size_t n)
    {
        if (static_cast<std::size_t>(end - cursor) >= n)
            return true;
        std::size_t kept = static_cast<std::size_t>(end - cursor);
        std::memmove(buffer_.get(), cursor, kept);
        base_ += cursor - buffer_.get();
        cursor = buffer_.get();
        end = cursor + kept;
        while (!at_end_ && static_cast<std::size_t>(end - cursor) < n) {
            std::ptrdiff_t got = source_.read(buffer_.get() + kept, capacity - kept);
            if (got <= 0) {
                at_end_ = true;
                failed_ = got < 0;
                break;
            }
            end += got;
            kept += static_cast<std::size_t>(got);
        }
        return static_cast<std::size_t>(end - cursor) >= n;
    }

    std::int64_t offset() const { return base_ + (cursor - buffer_.get()); }
    bool failed() const { return failed_; }

    const char* cursor;
    const char* end;

private:
    common::byte_source& source_;
    std::unique_ptr<char[]> buffer_;
    std::int64_t base_ = 0;  // file offset of the buffer's first byte
    bool at_end_ = false;
    bool failed_ = false;
};

unsigned char byte(const char* p) { return static_cast<unsigned char>(*p); }

// The bytes of the character at `p`: a well-formed UTF-8 sequence counts as
// one character, every other byte as one of its own.
std::size_t character_length(const char* p, const char* end)
{
    return std::max<std::size_t>(1, common::first_utf8_character({p, static_cast<std::size_t>(end - p)}).length);
}

// What a field name may hold: no control bytes, none of ":<>,{}".
struct name_byte_table {
    bool is[256] = {};
    constexpr name_byte_table()
    {
        for (int c = 0x20; c < 0x7F; ++c)
            is[c] = c != ':' && c != '<' && c != '>' && c != ',' && c != '{' && c != '}';
        for (int c = 0x80; c < 256; ++c)
            is[c] = true;
    }
};
constexpr name_byte_table name_bytes;

// The fields of a QSO that are used, in the order of their names below.
enum used_field { call_field, lat_field, lon_field, grid_field, grid_ext_field, cqz_field, ituz_field,
                  qth_field, name_field, country_field, used_fields, other_field = used_fields };

constexpr std::string_view used_names[used_fields] = {"CALL", "LAT", "LON", "GRIDSQUARE", "GRIDSQUARE_EXT",
                                                      "CQZ", "ITUZ", "QTH", "NAME", "COUNTRY"};

used_field field_named(std::string_view name)
{
    for (int f = 0; f < used_fields; ++f)
        if (used_names[f].size() == name.size() && equal_ignoring_case(used_names[f], name))
            return static_cast<used_field>(f);
    return other_field;
}

struct field_value {
    std::string data;
    bool present = false;
    bool too_long = false;
};

// ADIF's "XDDD MM.MMM": N/S for a latitude, E/W for a longitude, then
// degrees, a space and minutes below 60. Signed degrees, north and east
// positive.
bool adif_degrees(std::string_view text, char positive, char negative, double limit, double& value)
{
    text = trimmed(text);
    if (text.empty())
        return false;
    char hemisphere = ascii_upper(text.front());
    if (hemisphere != positive && hemisphere != negative)
        return false;
    text.remove_prefix(1);
    std::size_t space = text.find(' ');
    if (space == std::string_view::npos || space == 0 || space > 3)
        return false;
    std::string_view whole = text.substr(0, space), minutes = trimmed(text.substr(space));
    int degrees = 0;
    for (char c : whole) {
        if (c < '0' || c > '9')
            return false;
        degrees = degrees * 10 + (c - '0');
    }
    std::size_t point = minutes.find('.');
    std::string_view minute_digits = minutes.substr(0, point);
    if (minute_digits.empty() || minute_digits.size() > 2 ||
        minute_digits.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    if (point != std::string_view::npos &&
        (point + 1 == minutes.size() ||
         minutes.substr(point + 1).find_first_not_of("0123456789") != std::string_view::npos))
        return false;
    double minute = 0;
    auto [end, error] = std::from_chars(minutes.data(), minutes.data() + minutes.size(), minute);
    if (error != std::errc() || end != minutes.data() + minutes.size() || minute >= 60.0)
        return false;
    double magnitude = degrees + minute / 60.0;
    if (magnitude > limit)
        return false;
    value = hemisphere == positive ? magnitude : -magnitude;
    return true;
}

// A zone: decimal digits up to `limit`, 0 where the field is missing or empty.
bool adif_zone(const field_value& field, int limit, int& zone)
{
    zone = 0;
    std::string_view text = trimmed(field.data);
    if (!field.present || text.empty())
        return true;
    if (text.size() > 3 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    for (char c : text)
        zone = zone * 10 + (c - '0');
    return zone <= limit;
}

// Degrees with four decimals (about 10 m), "-0.0000" written unsigned.
std::string four_decimals(double degrees)
{
    std::string text = common::fixed_point(degrees, 4);
    return text == "-0.0000" ? text.substr(1) : text;
}

// The name as the station list can hold it: its separators turned into
// commas, control bytes into spaces, no blanks around it.
std::string list_name(std::string_view text)
{
    std::string name(text);
    for (char& c : name) {
        if (c == ':' || c == ';')
            c = ',';
        else if (byte(&c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    std::size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return name.substr(first, name.find_last_not_of(' ') + 1 - first);
}

// The call as a finding shows it.
std::string shown_call(std::string_view text)
{
    std::string call(trimmed(text).substr(0, 32));
    for (char& c : call)
        c = is_blank_or_control(c) ? ' ' : ascii_upper(c);
    return call;
}

class log_reader {
public:
    explicit log_reader(common::byte_source& source) : in_(source) {}

    adif_log read();

private:
    enum class step { go_on, stop };
    step next_tag();
    step take_value(std::uint64_t length, field_value* into, std::int64_t start);
    void end_qso(bool terminated);
    std::string take_station();
    void note(std::string what);
    void clear_fields();
    step fail(std::int64_t at, const char* what);

    input_buffer in_;
    adif_log log_;
    field_value fields_[used_fields];
    bool any_field_ = false;  // a field has been read since the last <EOR> or <EOH>
    std::unordered_set<std::string> seen_;  // call and position of every station kept
};

adif_log log_reader::read()
{
    while (next_tag() == step::go_on) {
    }
    // After a failed read nothing that follows can be trusted, a format
    // error seen at the end of what came included.
    if (in_.failed()) {
        log_.outcome = adif_outcome::read_failed;
        return std::move(log_);
    }
    if (log_.outcome == adif_outcome::format_error)
        return std::move(log_);
    if (any_field_)
        end_qso(false);
    if (log_.records.empty())
        log_.outcome = adif_outcome::no_position;
    return std::move(log_);
}

log_reader::step log_reader::fail(std::int64_t at, const char* what)
{
    log_.outcome = adif_outcome::format_error;
    log_.error_byte = at;
    log_.error = what;
    return step::stop;
}

void log_reader::clear_fields()
{
    for (field_value& field : fields_) {
        field.data.clear();
        field.present = false;
        field.too_long = false;
    }
    any_field_ = false;
}

// Finds the next '<' and reads what it starts: a field with its data, a
// marker, or text to pass over.
log_reader::step log_reader::next_tag()
{
    for (;;) {
        if (!in_.ensure(1))
            return step::stop;
        const char* open = static_cast<const char*>(std::memchr(in_.cursor, '<', static_cast<std::size_t>(in_.end - in_.cursor)));
        if (open) {
            in_.cursor = open;
            break;
        }
        in_.cursor = in_.end;
    }
    // A specifier is short: name, length and type fit in this window.
    constexpr std::size_t name_limit = 100, type_limit = 16, length_digits = 18;
    constexpr std::size_t window = 1 + name_limit + 1 + length_digits + 1 + type_limit + 1;
    in_.ensure(window);
    const std::int64_t start = in_.offset();
    const char* p = in_.cursor + 1;
    const char* end = std::min(in_.end, in_.cursor + window);
    const char* name_start = p;
    // ADIF names never start with a space; text such as "a < b" is no tag.
    if (p != end && *p != ' ')
        for (const char* name_end = std::min(end, name_start + name_limit); p != name_end && name_bytes.is[byte(p)];)
            ++p;
    std::string_view name(name_start, static_cast<std::size_t>(p - name_start));
    if (name.empty() || p == end || (*p != ':' && *p != '>')) {
        in_.cursor += 1;  // text between fields
        return step::go_on;
    }
    if (*p == '>') {
        in_.cursor = p + 1;
        if (equal_ignoring_case(name, "EOR")) {
            end_qso(true);
        } else if (equal_ignoring_case(name, "EOH")) {
            clear_fields();  // what came before was the header
        }
        return step::go_on;  // other names without a length carry no data
    }
    ++p;
    std::uint64_t length = 0;
    const char* digits = p;
    while (p != end && *p >= '0' && *p <= '9' && static_cast<std::size_t>(p - digits) < length_digits)
        length = length * 10 + static_cast<std::uint64_t>(*p++ - '0');
    if (p == digits || p == end || (*p != ':' && *p != '>'))
        return fail(start, "Feldangabe nicht lesbar");
    if (*p == ':') {
        const char* type = ++p;
        while (p != end && *p != '>' && *p != ':' && *p != '<' && static_cast<std::size_t>(p - type) < type_limit)
            ++p;
        if (p == end || *p != '>')
            return fail(start, "Feldangabe nicht lesbar");
    }
    in_.cursor = p + 1;
    used_field field = field_named(name);
    field_value* into = field == other_field ? nullptr : &fields_[field];
    if (into) {
        into->data.clear();
        into->present = true;
        into->too_long = false;
    }
    any_field_ = true;
    return take_value(length, into, start);
}

// The data of one field: `length` bytes, or `length` characters where the
// bytes would end inside a character. Kept in `into` where not null.
log_reader::step log_reader::take_value(std::uint64_t length, field_value* into, std::int64_t start)
{
    std::uint64_t bytes = 0, characters = 0;
    bool by_characters = false;
    const char* run = in_.cursor;  // the part not yet copied into `into`
    auto keep_run = [&] {
        if (!into || into->too_long)
            return;
        std::size_t n = static_cast<std::size_t>(in_.cursor - run);
        if (into->data.size() + n > adif_value_limit) {
            into->too_long = true;
            into->data.clear();
        } else {
            into->data.append(run, n);
        }
    };
    while (by_characters ? characters < length : bytes < length) {
        // Four bytes ahead: enough to see the whole of the next character.
        if (in_.end - in_.cursor < 4) {
            keep_run();
            in_.ensure(4);
            run = in_.cursor;
            if (in_.cursor == in_.end)
                return in_.failed() ? step::stop : fail(start, "Laenge reicht ueber das Dateiende");
        }
        if (!by_characters && byte(in_.cursor) < 0x80) {
            // Plain ASCII up to the end of the value or of what is buffered.
            std::size_t ahead = static_cast<std::size_t>(in_.end - in_.cursor);
            std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(length - bytes, ahead));
            std::size_t i = 0;
            while (i < n && byte(in_.cursor + i) < 0x80)
                ++i;
            in_.cursor += i;
            bytes += i;
            characters += i;
            continue;
        }
        std::size_t n = character_length(in_.cursor, in_.end);
        in_.cursor += n;
        bytes += n;
        characters += 1;
        if (!by_characters && bytes > length)
            by_characters = true;  // the writer counted characters
    }
    keep_run();
    return step::go_on;
}

void log_reader::note(std::string what)
{
    if (log_.findings.size() < findings_kept)
        log_.findings.push_back({log_.qsos, shown_call(fields_[call_field].data), std::move(what)});
    else
        ++log_.findings_not_kept;
}

void log_reader::end_qso(bool terminated)
{
    ++log_.qsos;
    if (!terminated)
        note("kein <EOR> am Dateiende, trotzdem gelesen");
    if (std::string reason = take_station(); !reason.empty())
        note(std::move(reason));
    clear_fields();
}

// Adds the station of the QSO in the fields unless its call and position
// are known already (the first QSO with a station gives its name and
// zones); or says why the QSO is passed over.
std::string log_reader::take_station()
{
    for (int f = 0; f < used_fields; ++f)
        if (fields_[f].too_long)
            return std::string(used_names[f]) + " laenger als " + std::to_string(adif_value_limit) + " Bytes";
    std::string_view call = trimmed(fields_[call_field].data);
    if (call.empty())
        return "kein Rufzeichen (CALL)";
    for (char c : call)
        if (is_blank_or_control(c) || c == ':' || c == ';')
            return "Rufzeichen mit Leer- oder Trennzeichen";
    int cq = 0, itu = 0;
    if (!adif_zone(fields_[cqz_field], 40, cq))
        return "CQZ nicht lesbar";
    if (!adif_zone(fields_[ituz_field], 90, itu))
        return "ITUZ nicht lesbar";

    double north = 0, east = 0;
    bool located = fields_[lat_field].present && fields_[lon_field].present &&
                   adif_degrees(fields_[lat_field].data, 'N', 'S', 90.0, north) &&
                   adif_degrees(fields_[lon_field].data, 'E', 'W', 180.0, east);
    if (!located && fields_[grid_field].present) {
        // An extension that is no locator leaves the square it extends.
        std::string_view grid = trimmed(fields_[grid_field].data);
        char longer[10];
        std::size_t size = grid.copy(longer, sizeof longer);
        if (grid.size() == 8 && fields_[grid_ext_field].present)
            size += trimmed(fields_[grid_ext_field].data).copy(longer + size, sizeof longer - size);
        locator_position centre;
        located = parse_locator(std::string_view(longer, size), centre) || parse_locator(grid, centre);
        east = centre.longitude;
        north = centre.latitude;
        if (!located)
            return grid.size() == 2 ? "GRIDSQUARE mit 2 Zeichen zu grob" : "GRIDSQUARE ist kein Locator";
    }
    if (!located)
        return fields_[lat_field].present || fields_[lon_field].present ? "LAT/LON nicht lesbar"
                                                                        : "kein Standort (LAT/LON, GRIDSQUARE)";

    // One station per call and position as written.
    const std::string tag = common::upper_cased(call), latitude = four_decimals(north), longitude = four_decimals(east);
    if (!seen_.insert(tag + ':' + latitude + ':' + longitude).second)
        return {};

    std::string name;
    for (used_field f : {qth_field, name_field, country_field})
        if (fields_[f].present && !(name = list_name(fields_[f].data)).empty())
            break;
    if (name.empty())
        name = tag;
    std::string record = tag + ':' + name + ':' + std::to_string(cq) + ':' + latitude + ':' + longitude + ':' +
                         std::to_string(itu);
    log_.records.push_back(std::move(record));
    return {};
}

}  // namespace

bool looks_like_adif(std::string_view first_bytes)
{
    // A country file may hold a '<' too: an alias's own position, as in
    // "=W1AW<41.7/72.7>", starts with a digit or a sign. ADIF's fields and
    // markers start with a letter and go on to a ':' and a length, or a '>'.
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const std::size_t size = first_bytes.size();
    for (std::size_t at = first_bytes.find('<'); at != std::string_view::npos; at = first_bytes.find('<', at + 1)) {
        std::size_t p = at + 1;
        if (p == size || !letter(first_bytes[p]))
            continue;
        while (p < size && (letter(first_bytes[p]) || digit(first_bytes[p]) || first_bytes[p] == '_'))
            ++p;
        if (p < size && (first_bytes[p] == '>' || (first_bytes[p] == ':' && p + 1 < size && digit(first_bytes[p + 1]))))
            return true;
    }
    return false;
}

adif_log read_adif_log(common::byte_source& source) { return log_reader(source).read(); }

}  // namespace divaviv
