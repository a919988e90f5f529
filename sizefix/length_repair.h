// SPDX-License-Identifier: MIT
// The repair of a PMS mail file's length fields: one pass reads the file
// message by message, recounts each one and writes every wrong field (or,
// when checking, only reports it).
//
// Every message starts with an SOH byte that begins its header line; at
// bytes 35 to 40 of that line the header holds the message's length as six
// decimal digits. A message runs to the next SOH after the first 254
// characters of its header line (or after its line feed, if that comes
// first), or to the end of the data. Its length counts every byte but
// carriage returns. All offsets are those of the file as stored.
#pragma once

#include "byte_stream.h"
#include "file_descriptor.h"
#include "file_window.h"
#include "text_reader.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace sizefix {

inline constexpr char start_of_header = '\x01';
inline constexpr std::size_t header_limit = 254;  // characters read as the header line
inline constexpr std::int64_t field_offset = 35;  // from the SOH
inline constexpr std::size_t field_width = 6;
inline constexpr std::size_t field_end = field_offset + field_width;
inline constexpr std::int64_t largest_field_value = 999'999;

struct mail_message {
    std::int64_t start = 0;   // offset of the SOH
    std::int64_t end = 0;     // offset of what ends it: the next SOH, a Ctrl-Z, the end of the file
    std::int64_t length = 0;  // counted bytes, carriage returns left out
    // The six field bytes are all stored in the header line, before its line
    // end, and none is a carriage return: only then can the field be written
    // without changing anything else.
    bool field_fits = false;
    // The header's bytes as stored, up to and including the field, when it
    // fits: what the file must still hold where the field is written.
    char head[field_end] = {};
    std::string_view stored_field() const { return {head + field_offset, field_width}; }
};

class mail_scanner {
public:
    explicit mail_scanner(common::text_reader& reader) : reader_(reader) {}

    // The first character must be an SOH (carriage returns before it are
    // passed over); false for anything else, an empty file included.
    bool starts_like_a_mail_file();

    // Counts the next message; false when there is none left. A message cut
    // short by a read error is not returned (check failed()).
    bool next(mail_message& message);

    bool failed() const { return reader_.failed(); }

private:
    common::text_reader& reader_;
};

enum class field_verdict {
    right,         // holds the length already
    wrong,         // can take the length, holds something else
    short_header,  // the header cannot hold the field
    too_long,      // the length needs more than six digits
};

field_verdict judge(const mail_message& message);

// The length as "%06ld" writes it, for a length that fits.
void format_length(std::int64_t length, char (&digits)[field_width]);

// Whether the bytes of a message as the file holds them now are those its
// length was counted from, with `field` in its field: `now` points at its
// first field_end bytes, `end_now` at the byte that ended it (an SOH or a
// Ctrl-Z), or is null where the end of the file ended it.
bool holds_as_measured(const mail_message& message, const char* now, const char* end_now, const char* field);

// What a look at a message's field found.
enum class field_look {
    as_measured,  // what its length was counted from
    changed,      // anything else: another program is at work on the file
    unreadable,   // the bytes could not be read
    unwritable,   // the field could not be written
};

// Where the fields go: the open file (file_fields), or an image in memory.
class field_file {
public:
    virtual ~field_file() = default;
    // False once another program is seen at work on the file.
    virtual bool unchanged() = 0;
    // Writes `digits` into the message's field if, at that moment, the file
    // holds what its length was counted from (holds_as_measured with the field
    // as it was read), and says what it found.
    virtual field_look write_field(const mail_message& message, const char (&digits)[field_width]) = 0;
    // Whether the file holds what the message's length was counted from, with
    // `field` in its field.
    virtual field_look holds(const mail_message& message, const char (&field)[field_width]) = 0;
};

// The file open as `fd` under `name`, made right after the open, when its
// size is noted, and never noted again: a repair's writes keep the size, so
// any other, at any look, is another program's doing. So is a name that no
// longer leads to the open file (a new file renamed over it). A check writes
// nothing: there a new modification time is another program's doing too.
// Fields are looked at and written through windows mapped onto the file, so
// that nothing but a few instructions stands between the look and the store,
// and a store never lands past the file's end: none reaches past the size
// noted, and one past an end that another program has cut since faults and
// stores nothing.
class file_fields final : public field_file {
public:
    file_fields(int fd, std::string name, bool writing)
        : fd_(fd), name_(std::move(name)), writing_(writing), opened_(common::stamp_of(fd)), heads_(fd), ends_(fd)
    {
    }
    bool unchanged() override;
    field_look write_field(const mail_message& message, const char (&digits)[field_width]) override
    {
        return look(message, message.head + field_offset, digits);
    }
    field_look holds(const mail_message& message, const char (&field)[field_width]) override
    {
        return look(message, field, nullptr);
    }
    // Why a look found the field unreadable or unwritable: an errno value.
    int error() const { return error_; }

private:
    // Compares the message with `field` in its field and, where it matches
    // and `digits` are given, stores them in one step.
    field_look look(const mail_message& message, const char* field, const char* digits);

    int fd_;
    std::string name_;
    bool writing_;
    common::file_stamp opened_;
    // Each message's header, and the byte that ended it where that is
    // further on than the header's window reaches.
    common::file_window heads_, ends_;
    bool marked_modified_ = false;
    int error_ = 0;
};

// What the pass found and did not write, for the caller to tell: a repair
// passes on the fields it cannot write, a check every field that is not right.
class finding_report {
public:
    virtual ~finding_report() = default;
    virtual void found(const mail_message& message, field_verdict verdict) = 0;
};

enum class mail_end {
    complete,         // every message was judged
    not_a_mail_file,  // the first character is not an SOH
    read_error,       // stopped early; the message being counted was not judged
    write_error,      // writing a field failed; nothing after it was handled
    changed,          // another program changed the file (or cut it); nothing after was handled
    stopped,          // `stop` was set; nothing after was handled
};

// The messages are handled in order, in batches of a few hundred. Before
// each batch the file is asked whether it is unchanged; a repair then writes
// each field of the batch only where the file holds, at that moment, what
// its length was counted from. Once anything differs, nothing more is written
// or reported. A read that fails is a change where the file is no longer the
// size it had (another program cut it), else a read error. Before the pass is
// called complete the file is asked once more, and the fields written last
// are looked at again, as written. `stop` is looked at before every message
// and every write.
mail_end repair_lengths(common::byte_source& source, field_file& file, finding_report& report,
                        const std::atomic<int>& stop);
// The same without writing: every field that is not right is reported.
mail_end check_lengths(common::byte_source& source, field_file& file, finding_report& report,
                       const std::atomic<int>& stop);

}  // namespace sizefix
