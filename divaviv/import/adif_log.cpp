// SPDX-License-Identifier: MIT
#include "adif_log.h"

#include "text_basics.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace divaviv {
namespace {

using common::equal_ignoring_case;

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

constexpr std::string_view field_names[adif_fields] = {
    "CALL", "LAT", "LON", "GRIDSQUARE", "GRIDSQUARE_EXT", "CQZ", "ITUZ", "QTH", "NAME", "COUNTRY",
    "BAND", "MODE", "SUBMODE", "QSL_RCVD", "LOTW_QSL_RCVD", "EQSL_QSL_RCVD", "MY_GRIDSQUARE", "DXCC"};

// The field read under `name` (not empty), or none. Most fields a logger
// writes are not read, and names as long mostly differ in their first
// letter; unrolled, the loop compares with constants (with 18 names GCC no
// longer unrolls it by itself: 16% more instructions for a log without
// grids than this).
static_assert(adif_fields <= 32, "the unrolling below takes up to 32 names");
adif_value* field_named(adif_qso& qso, std::string_view name)
{
    const char first = common::ascii_upper(name.front());
#pragma GCC unroll 32
    for (std::size_t f = 0; f < adif_fields; ++f)
        if (field_names[f].size() == name.size() && field_names[f].front() == first &&
            equal_ignoring_case(field_names[f], name))
            return &qso.fields[f];
    return nullptr;
}

// Where text between fields ends: at a '<', or at a NUL, which no text holds.
struct text_stop_table {
    bool is[256] = {};
    constexpr text_stop_table() { is[static_cast<unsigned char>('<')] = is[0] = true; }
};
constexpr text_stop_table text_stops;

class log_reader {
public:
    log_reader(common::byte_source& source, adif_qso_sink& sink) : in_(source), sink_(sink) {}

    import_error read();

private:
    enum class step { go_on, stop };
    step next_tag();
    step take_value(std::uint64_t length, adif_value* into, std::int64_t start);
    void end_qso(adif_record_end end);
    void clear_fields();
    step fail(std::int64_t at, const char* what);

    input_buffer in_;
    adif_qso_sink& sink_;
    adif_qso qso_;
    bool any_field_ = false;  // a field has been read since the last <EOR> or <EOH>
    import_error error_;
};

import_error log_reader::read()
{
    while (next_tag() == step::go_on) {
    }
    // After a failed read nothing that follows can be trusted, a format
    // error seen at the end of what came included.
    if (in_.failed())
        return {import_error::kind::unreadable, "", 0, {}};
    if (error_.what_kind == import_error::kind::none && any_field_)
        end_qso(adif_record_end::end_of_file);
    return error_;
}

log_reader::step log_reader::fail(std::int64_t at, const char* what)
{
    error_ = {import_error::kind::syntax, "Byte", at, what};
    return step::stop;
}

void log_reader::clear_fields()
{
    for (adif_value& field : qso_.fields) {
        field.data.clear();
        field.present = false;
        field.too_long = false;
    }
    any_field_ = false;
}

void log_reader::end_qso(adif_record_end end)
{
    ++qso_.number;
    qso_.end = end;
    sink_.take(qso_);
    clear_fields();
}

// Finds the next '<' and reads what it starts: a field with its data, a
// marker, or text to pass over.
log_reader::step log_reader::next_tag()
{
    // Text between fields is mostly a line end or a blank, shorter than a
    // call of memchr() costs.
    for (;;) {
        if (!in_.ensure(1))
            return step::stop;
        while (in_.cursor != in_.end && !text_stops.is[byte(in_.cursor)])
            ++in_.cursor;
        if (in_.cursor == in_.end)
            continue;
        // Zeros without end would otherwise be read for ever.
        if (*in_.cursor == '\0')
            return fail(in_.offset(), "NUL-Byte ausserhalb eines Feldes: keine Textdatei");
        break;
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
            if (any_field_)  // an <EOR> that ends no field ends no QSO
                end_qso(adif_record_end::eor);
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
    adif_value* into = field_named(qso_, name);
    if (into && into->present) {
        // The record before lost its <EOR>: this field begins the next QSO.
        qso_.repeated = static_cast<adif_field>(into - qso_.fields);
        end_qso(adif_record_end::repeated_field);
    }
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
log_reader::step log_reader::take_value(std::uint64_t length, adif_value* into, std::int64_t start)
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

}  // namespace

std::string_view adif_field_name(adif_field field) { return field_names[static_cast<std::size_t>(field)]; }

import_error read_adif_qsos(common::byte_source& source, adif_qso_sink& sink) { return log_reader(source, sink).read(); }

}  // namespace divaviv
