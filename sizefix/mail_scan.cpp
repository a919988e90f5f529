#include "mail_scan.h"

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
    const std::int64_t field_begin = message.start + field_offset;
    const std::int64_t field_end = field_begin + static_cast<std::int64_t>(field_width);

    // The header line: its SOH, up to 254 characters in all, its line feed
    // included. An SOH among them belongs to the header.
    std::size_t field_bytes_seen = 0;
    bool field_broken = false;
    std::size_t header_chars = 0;
    while (header_chars < header_limit) {
        std::int64_t at = reader_.offset();
        int c = reader_.get();
        if (c == dos::text_reader::end_of_data)
            break;
        ++header_chars;
        if (at >= field_begin && at < field_end) {
            // A carriage return in the field shows as a gap in the offsets.
            if (at != field_begin + static_cast<std::int64_t>(field_bytes_seen) || c == '\n')
                field_broken = true;
            message.stored_field[field_bytes_seen++] = static_cast<char>(c);
        }
        if (c == '\n')
            break;
    }
    message.field_fits = !field_broken && field_bytes_seen == field_width;

    // The body, up to the next message's SOH or the end of the data.
    std::int64_t body = reader_.skip_until(start_of_header);
    message.length = static_cast<std::int64_t>(header_chars) + body;
    return !reader_.read_error();
}

}  // namespace sizefix
