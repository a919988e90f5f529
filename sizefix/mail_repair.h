// Rewriting the length field of every message of a mail file in place, and
// checking the fields without writing.
#pragma once

#include "byte_stream.h"
#include "text_writer.h"

#include <cstdint>
#include <string_view>

namespace sizefix {

// Where the repair writes: six bytes at a stored offset of the file it reads.
class field_sink {
public:
    virtual ~field_sink() = default;
    virtual bool write_field(std::int64_t offset, const char* digits, std::size_t size) = 0;
};

enum class repair_outcome {
    repaired,         // every field holds its length now
    fields_left,      // done, but some fields could not hold their length
    not_a_mail_file,
    read_error,       // stopped early; the message being counted was not written
    write_error,      // stopped at the write that failed
};

// Repairs the mail file read from `source` front to back, writing through
// `fields`. Warnings about single messages go to `console` as they happen;
// the closing line about the file is the caller's, since it comes after
// the file is closed.
repair_outcome repair_mail_data(std::string_view name, dos::byte_source& source, field_sink& fields,
                                dos::text_writer& console);

enum class check_outcome {
    all_right,      // every field holds its length
    wrong,          // some field is wrong or cannot hold its length
    not_a_mail_file,
    read_error,
};

// Reports every field that differs from its message's length, and the
// fields a repair could not write; writes nothing.
check_outcome check_mail_data(std::string_view name, dos::byte_source& source, dos::text_writer& console);

// Opens, repairs and closes one file and writes every line about it.
// Returns true when the file was repaired completely.
bool repair_mail_file(const char* name, dos::text_writer& console);

// Opens one file for reading only, checks it and writes every line about it.
// Returns 0 when every length is right, 1 when any is wrong or cannot be
// written, 2 when the file could not be checked.
int check_mail_file(const char* name, dos::text_writer& console);

}  // namespace sizefix
