// SPDX-License-Identifier: MIT
#include "mail_repair.h"

#include "text_reader.h"

#include <vector>

namespace sizefix {

field_verdict judge(const mail_message& message)
{
    if (!message.field_fits)
        return field_verdict::short_header;
    if (message.length > largest_field_value)
        return field_verdict::too_long;
    // Six digits spell exactly one number: a field whose digits give the
    // length holds what "%06ld" would write. (Cheaper than formatting, and
    // most fields of a file that was repaired before are right.)
    std::int64_t stored = 0;
    bool all_digits = true;
    for (char c : message.stored_field) {
        all_digits = all_digits && c >= '0' && c <= '9';
        stored = stored * 10 + (c - '0');
    }
    return all_digits && stored == message.length ? field_verdict::right : field_verdict::wrong;
}

void format_length(std::int64_t length, char (&digits)[field_width])
{
    for (std::size_t i = field_width; i-- > 0; length /= 10)
        digits[i] = static_cast<char>('0' + length % 10);
}

namespace {

// Messages whose field is not right, handed to the sink a batch at a time
// after one look at whether the source still holds all their bytes: a
// look per message would cost as much as the write it guards.
class pending_fields {
public:
    static constexpr std::size_t batch_size = 256;

    explicit pending_fields(common::byte_source& source, message_sink& sink) : source_(source), sink_(sink)
    {
        batch_.reserve(batch_size);
    }
    bool full() const { return batch_.size() == batch_size; }
    void add(const mail_message& message, field_verdict verdict) { batch_.push_back({message, verdict}); }

    // Hands the batch on; mail_end::complete to go on.
    mail_end hand_on()
    {
        // Ends only grow, so the last message tells for all of them, unless
        // the file has shrunk: then each one that is still whole is done.
        bool whole = batch_.empty() || source_.still_has(batch_.back().message.end);
        for (const auto& [message, verdict] : batch_) {
            if (!whole && !source_.still_has(message.end))
                return mail_end::read_error;
            if (!sink_.take(message, verdict))
                return mail_end::write_error;
        }
        batch_.clear();
        return mail_end::complete;
    }

private:
    struct entry {
        mail_message message;
        field_verdict verdict;
    };
    common::byte_source& source_;
    message_sink& sink_;
    std::vector<entry> batch_;
};

}  // namespace

mail_end scan_mail(common::byte_source& source, message_sink& sink)
{
    common::text_reader reader(source);
    mail_scanner scanner(reader);
    if (!scanner.starts_like_a_mail_file())
        return scanner.failed() ? mail_end::read_error : mail_end::not_a_mail_file;
    pending_fields pending(source, sink);
    mail_message message;
    while (scanner.next(message)) {
        field_verdict verdict = judge(message);
        if (verdict == field_verdict::right)
            continue;  // left alone, so a repaired file is not touched at all
        pending.add(message, verdict);
        if (pending.full())
            if (mail_end end = pending.hand_on(); end != mail_end::complete)
                return end;
    }
    // The messages counted before a read error are still handed on.
    mail_end end = pending.hand_on();
    return end == mail_end::complete && scanner.failed() ? mail_end::read_error : end;
}

}  // namespace sizefix
