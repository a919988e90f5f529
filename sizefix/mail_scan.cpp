// SPDX-License-Identifier: MIT
#include "mail_scan.h"

#include <algorithm>

namespace sizefix {

bool mail_scanner::starts_like_a_mail_file()
{
    return reader_.peek() == static_cast<unsigned char>(start_of_header);
}

bool mail_scanner::next(mail_message& message)
{
    if (reader_.peek() != static_cast<unsigned char>(start_of_header))
        return false;
    message = mail_message{};
    message.start = reader_.offset();

    // The header line: its SOH, up to 254 characters in all, its line feed
    // included; an SOH among them belongs to the header.
    constexpr std::size_t field_end = field_offset + field_width;
    char head[field_end];
    auto header = reader_.next_line_stored(head, field_end, header_limit);
    // A line feed can only be the header's last byte, so none before the
    // field is seen here either.
    message.field_fits = header.stored_size >= static_cast<std::int64_t>(field_end) &&
                         std::none_of(head + field_offset, head + field_end, [](char c) {
                             return c == common::carriage_return || c == common::line_feed;
                         });
    if (message.field_fits)
        std::copy(head + field_offset, head + field_end, message.stored_field);

    // The body, up to the next message's SOH or the end of the data.
    std::int64_t body = reader_.skip_until(start_of_header);
    message.length = static_cast<std::int64_t>(header.characters) + body;
    message.end = reader_.offset();
    return !reader_.failed();
}

}  // namespace sizefix
