// SPDX-License-Identifier: MIT
#include "length_repair.h"

#include <algorithm>
#include <span>
#include <vector>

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
    char* head = message.head;
    auto header = reader_.next_line_stored(head, field_end, header_limit);
    // A line feed can only be the header's last byte, so none before the
    // field is seen here either.
    message.field_fits = header.stored_size >= static_cast<std::int64_t>(field_end) &&
                         std::none_of(head + field_offset, head + field_end, [](char c) {
                             return c == common::carriage_return || c == common::line_feed;
                         });

    // The body, up to the next message's SOH or the end of the data.
    std::int64_t body = reader_.skip_until(start_of_header);
    message.length = static_cast<std::int64_t>(header.characters) + body;
    message.end = reader_.offset();
    return !reader_.failed();
}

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
    for (char c : message.stored_field()) {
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

bool file_fields::unchanged()
{
    common::file_stamp now = common::stamp_of(fd_);
    return opened_.size >= 0 && now.size == opened_.size && (writing_ || now.modified == opened_.modified) &&
           common::still_named(fd_, name_.c_str());
}

bool file_fields::write_field(std::int64_t offset, const char (&digits)[field_width])
{
    return common::write_at(fd_, offset, digits, field_width);
}

namespace {

// What a look at the file found.
enum class look { unchanged, changed, unreadable };

struct pending_field {
    mail_message message;
    field_verdict verdict;
};
using batch_view = std::span<const pending_field>;

// Takes the messages whose field is not right, a batch at a time.
class message_sink {
public:
    virtual ~message_sink() = default;
    // Whether the file still holds what the batch was measured from; once
    // `taken`, with the fields as they were written.
    virtual look still_holds(batch_view batch, bool taken) = 0;
    // False stops the pass.
    virtual bool take(const pending_field& field) = 0;
};

// Reads back what the lengths of a batch's wrong fields were counted from:
// each header up to and including its field, and the byte that ended the
// message (an SOH or a Ctrl-Z; or the end of the file). Pieces that lie
// close together are read at once: a read costs about as much as copying
// a few kilobytes more.
class read_back {
public:
    explicit read_back(field_file& file) : file_(file) {}

    look matches(batch_view batch, bool written)
    {
        pieces_.clear();
        for (const pending_field& field : batch) {
            if (field.verdict != field_verdict::wrong)
                continue;  // not written, so not read back
            pieces_.push_back({field.message.start, &field});
            pieces_.push_back({field.message.end, nullptr});
        }
        for (std::size_t first = 0; first < pieces_.size();) {
            const std::int64_t from = pieces_[first].offset;
            std::size_t last = first;
            while (last + 1 < pieces_.size() && pieces_[last + 1].offset - piece_end(pieces_[last]) <= largest_gap &&
                   piece_end(pieces_[last + 1]) - from <= largest_read)
                ++last;
            std::size_t size = static_cast<std::size_t>(piece_end(pieces_[last]) - from);
            std::size_t got = 0;
            if (!read(from, size, got))
                return look::unreadable;
            for (std::size_t p = first; p <= last; ++p)
                if (!holds(pieces_[p], static_cast<std::size_t>(pieces_[p].offset - from), got, written))
                    return look::changed;
            first = last + 1;
        }
        return look::unchanged;
    }

private:
    static constexpr std::int64_t largest_gap = 4096;
    static constexpr std::int64_t largest_read = 256 * 1024;

    struct piece {
        std::int64_t offset;
        const pending_field* header;  // else the byte that ended a message
    };
    static std::int64_t piece_end(const piece& p)
    {
        return p.offset + (p.header ? static_cast<std::int64_t>(field_end) : 1);
    }

    // Reads `size` bytes at `from`, fewer at the end of the file.
    bool read(std::int64_t from, std::size_t size, std::size_t& got)
    {
        if (buffer_.size() < size)
            buffer_.resize(size);
        while (got < size) {
            std::ptrdiff_t n = file_.read_at(from + static_cast<std::int64_t>(got), buffer_.data() + got, size - got);
            if (n < 0)
                return false;
            if (n == 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Whether piece `p`, at `at` in the `got` bytes read, is as measured.
    bool holds(const piece& p, std::size_t at, std::size_t got, bool written) const
    {
        const char* now = buffer_.data() + at;
        if (!p.header)
            return at >= got || *now == start_of_header || *now == common::end_of_file_mark;
        const mail_message& message = p.header->message;
        if (at + field_end > got || !std::equal(now, now + field_offset, message.head))
            return false;
        char digits[field_width];
        const char* field = message.head + field_offset;
        if (written) {
            format_length(message.length, digits);
            field = digits;
        }
        return std::equal(now + field_offset, now + field_end, field);
    }

    field_file& file_;
    std::vector<piece> pieces_;
    std::vector<char> buffer_;
};

// Writes every wrong field of a batch the file still holds as measured;
// reports those that cannot be written.
class writing_sink final : public message_sink {
public:
    writing_sink(field_file& file, finding_report& report) : file_(file), report_(report), read_back_(file) {}
    look still_holds(batch_view batch, bool taken) override { return read_back_.matches(batch, taken); }
    bool take(const pending_field& field) override
    {
        if (field.verdict != field_verdict::wrong) {
            report_.found(field.message, field.verdict);
            return true;
        }
        char digits[field_width];
        format_length(field.message.length, digits);
        return file_.write_field(field.message.start + field_offset, digits);
    }

private:
    field_file& file_;
    finding_report& report_;
    read_back read_back_;
};

// Reports every field that is not right; writes nothing, so has nothing to
// read back.
class reporting_sink final : public message_sink {
public:
    explicit reporting_sink(finding_report& report) : report_(report) {}
    look still_holds(batch_view, bool) override { return look::unchanged; }
    bool take(const pending_field& field) override
    {
        report_.found(field.message, field.verdict);
        return true;
    }

private:
    finding_report& report_;
};

// Messages whose field is not right, handed to the sink a batch at a time
// after one look at whether the file is unchanged: a look per message would
// cost as much as the write it guards (a first repair of 1,000,000 messages:
// 1.52 s in batches of 256, 4.28 s one at a time). The batch handed on last
// is kept until the next message comes, for the last look.
class pending_fields {
public:
    static constexpr std::size_t batch_size = 256;

    pending_fields(field_file& file, message_sink& sink, const std::atomic<int>& stop)
        : file_(file), sink_(sink), stop_(stop)
    {
        batch_.reserve(batch_size);
    }
    bool full() const { return batch_.size() == batch_size; }
    void add(const mail_message& message, field_verdict verdict)
    {
        if (handed_on_) {
            batch_.clear();
            handed_on_ = false;
        }
        batch_.push_back({message, verdict});
    }

    // Hands the batch on; mail_end::complete to go on. After a read error
    // the messages counted before it are still handed on, unless the file
    // changed (it was shortened, say).
    mail_end hand_on(bool read_failed)
    {
        const mail_end end = read_failed ? mail_end::read_error : mail_end::complete;
        if (handed_on_ || batch_.empty())
            return end;
        if (const look seen = file_.unchanged() ? sink_.still_holds(batch_, false) : look::changed;
            seen != look::unchanged)
            return read_failed || seen == look::unreadable ? mail_end::read_error : mail_end::changed;
        handed_on_ = true;
        for (const pending_field& field : batch_) {
            if (stop_.load(std::memory_order_relaxed) != 0)
                return mail_end::stopped;
            if (!sink_.take(field))
                return mail_end::write_error;
        }
        return end;
    }

    // The look before the file is called done: it is unchanged, and the
    // batch handed on last is still as it was left.
    mail_end last_look()
    {
        const look seen = !file_.unchanged() ? look::changed
                          : handed_on_       ? sink_.still_holds(batch_, true)
                                             : look::unchanged;
        return seen == look::unchanged ? mail_end::complete
               : seen == look::changed ? mail_end::changed
                                       : mail_end::read_error;
    }

private:
    field_file& file_;
    message_sink& sink_;
    const std::atomic<int>& stop_;
    std::vector<pending_field> batch_;
    bool handed_on_ = false;
};

mail_end scan_mail(common::byte_source& source, field_file& file, message_sink& sink, const std::atomic<int>& stop)
{
    common::text_reader reader(source);
    mail_scanner scanner(reader);
    if (!scanner.starts_like_a_mail_file())
        return scanner.failed() ? mail_end::read_error : mail_end::not_a_mail_file;
    pending_fields pending(file, sink, stop);
    mail_message message;
    while (scanner.next(message)) {
        if (stop.load(std::memory_order_relaxed) != 0)
            return mail_end::stopped;
        field_verdict verdict = judge(message);
        if (verdict == field_verdict::right)
            continue;  // left alone, so a repaired file is not touched at all
        pending.add(message, verdict);
        if (pending.full())
            if (mail_end end = pending.hand_on(false); end != mail_end::complete)
                return end;
    }
    if (stop.load(std::memory_order_relaxed) != 0)
        return mail_end::stopped;
    mail_end end = pending.hand_on(scanner.failed());
    return end == mail_end::complete ? pending.last_look() : end;
}

}  // namespace

mail_end repair_lengths(common::byte_source& source, field_file& file, finding_report& report,
                        const std::atomic<int>& stop)
{
    writing_sink sink(file, report);
    return scan_mail(source, file, sink, stop);
}

mail_end check_lengths(common::byte_source& source, field_file& file, finding_report& report,
                       const std::atomic<int>& stop)
{
    reporting_sink sink(report);
    return scan_mail(source, file, sink, stop);
}

}  // namespace sizefix
