#include "mail_scan.h"

#include "byte_scan.h"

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
    const std::int64_t field_begin = message.start + field_offset;
    const std::int64_t field_end = field_begin + static_cast<std::int64_t>(field_width);

    // The header line: its SOH, up to 254 characters in all, its line feed
    // included. An SOH among them belongs to the header. Worked through on
    // the stored bytes, so the field's place is known exactly.
    unsigned field_bytes_seen = 0;  // one bit per field byte
    std::size_t header_chars = 0;
    for (bool header_done = false; !header_done;) {
        std::string_view bytes = reader_.buffered_bytes();
        if (bytes.empty())
            break;
        // Each byte is at most one character, so the window cannot overshoot the limit.
        std::size_t window = std::min(bytes.size(), header_limit - header_chars);
        dos::scan_result run = dos::scan_to(bytes.data(), bytes.data() + window, dos::line_feed);
        std::size_t taken = static_cast<std::size_t>(run.stop - bytes.data());
        header_chars += taken - run.carriage_returns;
        if (taken < window) {
            if (*run.stop == dos::line_feed) {
                ++taken;
                ++header_chars;
            }
            header_done = true;  // a Ctrl-Z is left unread: it ends the data
        } else {
            header_done = header_chars == header_limit;
        }
        const std::int64_t base = reader_.raw_offset();
        const std::int64_t from = std::max(base, field_begin);
        const std::int64_t to = std::min(base + static_cast<std::int64_t>(taken), field_end);
        for (std::int64_t at = from; at < to; ++at) {
            auto index = static_cast<std::size_t>(at - field_begin);
            message.stored_field[index] = bytes[static_cast<std::size_t>(at - base)];
            field_bytes_seen |= 1u << index;
        }
        reader_.consume(taken);
    }
    message.field_fits = field_bytes_seen == (1u << field_width) - 1;
    for (char c : message.stored_field)
        if (c == dos::carriage_return || c == dos::line_feed)
            message.field_fits = false;

    // The body, up to the next message's SOH or the end of the data.
    std::int64_t body = reader_.skip_until(start_of_header);
    message.length = static_cast<std::int64_t>(header_chars) + body;
    return !reader_.read_error();
}

}  // namespace sizefix
