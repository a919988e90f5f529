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

// Where the fields go: the open file (file_fields), or an image in memory.
class field_file {
public:
    virtual ~field_file() = default;
    // False once another program is seen at work on the file.
    virtual bool unchanged() = 0;
    // Reads up to `size` bytes at `offset` as the file holds them now: the
    // count, 0 at its end, -1 on an error.
    virtual std::ptrdiff_t read_at(std::int64_t offset, char* buffer, std::size_t size) = 0;
    virtual bool write_field(std::int64_t offset, const char (&digits)[field_width]) = 0;
};

// The file open as `fd` under `name`, made right after the open, when its
// size is noted, and never noted again: a repair's writes keep the size, so
// any other, at any look, is another program's doing. So is a name that no
// longer leads to the open file (a new file renamed over it). A check writes
// nothing: there a new modification time is another program's doing too.
class file_fields final : public field_file {
public:
    file_fields(int fd, std::string name, bool writing)
        : fd_(fd), name_(std::move(name)), writing_(writing), opened_(common::stamp_of(fd))
    {
    }
    bool unchanged() override;
    std::ptrdiff_t read_at(std::int64_t offset, char* buffer, std::size_t size) override
    {
        return common::read_at(fd_, offset, buffer, size);
    }
    bool write_field(std::int64_t offset, const char (&digits)[field_width]) override;

private:
    int fd_;
    std::string name_;
    bool writing_;
    common::file_stamp opened_;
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
    changed,          // another program changed the file; nothing after was handled
    stopped,          // `stop` was set; nothing after was handled
};

// The messages are handled in order, in batches of a few hundred. Before
// each batch the file is asked whether it is unchanged, and a repair reads
// back from it what the batch's lengths were counted from (each header up
// to and including its field, and what ended each message); if anything
// differs, nothing more is written or reported (a read error that came
// first, as when the file was shortened, stays the end). Before the pass is
// called complete the file is asked once more, and the last batch written
// is read back with its new fields. `stop` is looked at before every message
// and every write.
mail_end repair_lengths(common::byte_source& source, field_file& file, finding_report& report,
                        const std::atomic<int>& stop);
// The same without writing: every field that is not right is reported.
mail_end check_lengths(common::byte_source& source, field_file& file, finding_report& report,
                       const std::atomic<int>& stop);

}  // namespace sizefix
