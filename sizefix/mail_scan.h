// SPDX-License-Identifier: MIT
// The layout of a PMS mail file, read message by message.
//
// Every message starts with an SOH byte that begins its header line; at
// bytes 35 to 40 of that line the header holds the message's length as six
// decimal digits. A message runs to the next SOH after the first 254
// characters of its header line (or after its line feed, if that comes
// first), or to the end of the data. Its length counts every byte but
// carriage returns. All offsets are those of the file as stored.
#pragma once

#include "text_reader.h"

#include <cstdint>

namespace sizefix {

inline constexpr char start_of_header = '\x01';
inline constexpr std::size_t header_limit = 254;  // characters read as the header line
inline constexpr std::int64_t field_offset = 35;  // from the SOH
inline constexpr std::size_t field_width = 6;
inline constexpr std::int64_t largest_field_value = 999'999;

struct mail_message {
    std::int64_t start = 0;   // offset of the SOH
    std::int64_t end = 0;     // offset of what ends it: the next SOH, a Ctrl-Z, the end of the file
    std::int64_t length = 0;  // counted bytes, carriage returns left out
    // The six field bytes are all stored in the header line, before its line
    // end, and none is a carriage return: only then can the field be written
    // without changing anything else.
    bool field_fits = false;
    char stored_field[field_width] = {};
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

}  // namespace sizefix
