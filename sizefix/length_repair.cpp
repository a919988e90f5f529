// SPDX-License-Identifier: MIT
#include "length_repair.h"

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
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

bool holds_as_measured(const mail_message& message, const char* now, const char* end_now, const char* field)
{
    return (!end_now || *end_now == start_of_header || *end_now == common::end_of_file_mark) &&
           std::equal(now, now + field_offset, message.head) && std::equal(now + field_offset, now + field_end, field);
}

bool file_fields::unchanged()
{
    common::file_stamp now = common::stamp_of(fd_);
    return opened_.size >= 0 && now.size == opened_.size && (writing_ || now.modified == opened_.modified) &&
           common::still_named(fd_, name_.c_str());
}

namespace {

// One look at a message through the windows, and the store where it matches:
// run by touch_file_pages, so nothing here may need undoing.
//
// The digits are stored by compare-and-swap of the aligned 8-byte words that
// hold the field, each expected to be as it was at the look: a store never
// lands on bytes that another program has written since. A plain store a few
// instructions after the look was not enough: a program that writes the file
// forward at about sizefix's pace crosses field after field in that moment
// (in the suite's test of a body made longer, 17 foreign bytes in three
// fields), and a page fault between look and store let its write land in
// between (in the trials, 65 runs of 200 with a field's digits over moved
// bytes). A field whose second word changed after the first was swapped is
// left half written, where the other program is at work; it is told as a
// change, and a repeated repair mends it.
struct look_and_store {
    const mail_message* message;
    char* now;
    const char* end_now;
    const char* field;
    const char* digits;  // null: only look
    bool matched;

    static constexpr std::uintptr_t word = sizeof(std::uint64_t);

    static void run(void* context)
    {
        auto& step = *static_cast<look_and_store*>(context);
        if (!step.digits) {
            step.matched = holds_as_measured(*step.message, step.now, step.end_now, step.field);
            return;
        }
        char* stored = step.now + field_offset;
        const auto at = reinterpret_cast<std::uintptr_t>(stored);
        auto* words = reinterpret_cast<std::uint64_t*>(at - at % word);
        const std::size_t count = (at % word + field_width + word - 1) / word;  // 1 or 2
        std::uint64_t before[2] = {}, after[2] = {};
        for (std::size_t w = 0; w < count; ++w)
            before[w] = std::atomic_ref<std::uint64_t>(words[w]).load(std::memory_order_relaxed);
        // The field as the words loaded hold it, and the rest as at the look.
        char bytes[2 * word];
        std::memcpy(bytes, before, sizeof bytes);
        char* field = bytes + at % word;
        step.matched = std::equal(field, field + field_width, step.field) &&
                       holds_as_measured(*step.message, step.now, step.end_now, step.field);
        if (!step.matched)
            return;
        std::memcpy(field, step.digits, field_width);
        std::memcpy(after, bytes, sizeof after);
        for (std::size_t w = 0; w < count && step.matched; ++w)
            step.matched = std::atomic_ref<std::uint64_t>(words[w])
                               .compare_exchange_strong(before[w], after[w], std::memory_order_relaxed);
    }
};

}  // namespace

field_look file_fields::look(const mail_message& message, const char* field, const char* digits)
{
    look_and_store step{&message, nullptr, nullptr, field, digits, false};
    bool reached = heads_.reach(message.start, message.start + static_cast<std::int64_t>(field_end), opened_.size);
    if (reached)
        step.now = heads_.at(message.start);
    // A message that ran to the end of the file as it was opened has no byte
    // that ended it; the size, looked at before each batch, stands for it.
    if (reached && message.end < opened_.size) {
        common::file_window& ends = heads_.holds(message.end, message.end + 1) ? heads_ : ends_;
        reached = ends.reach(message.end, message.end + 1, opened_.size);
        step.end_now = reached ? ends.at(message.end) : nullptr;
    }
    // A window refused where the file is shorter now is another program's cut.
    if (!reached) {
        error_ = errno;
        return unchanged() ? field_look::unwritable : field_look::changed;
    }
    // A page that could not be read in, where the file still has it.
    if (!common::touch_file_pages(&look_and_store::run, &step)) {
        error_ = EIO;
        return unchanged() ? field_look::unreadable : field_look::changed;
    }
    if (!step.matched)
        return field_look::changed;
    // Once, at the first field written: the time tells backups that it changed.
    if (digits && !marked_modified_) {
        common::mark_modified(fd_);
        marked_modified_ = true;
    }
    return field_look::as_measured;
}

namespace {

// How a look that found anything but the message as measured ends the pass.
mail_end end_of(field_look seen)
{
    switch (seen) {
    case field_look::as_measured: break;
    case field_look::changed: return mail_end::changed;
    case field_look::unreadable: return mail_end::read_error;
    case field_look::unwritable: return mail_end::write_error;
    }
    return mail_end::complete;
}

struct pending_field {
    mail_message message;
    field_verdict verdict;
};
using batch_view = std::span<const pending_field>;

// Takes the messages whose field is not right, a batch at a time.
class message_sink {
public:
    virtual ~message_sink() = default;
    // Whether the file still holds the fields of a batch taken as they were left.
    virtual field_look still_holds(batch_view batch) = 0;
    // Anything but as_measured stops the pass.
    virtual field_look take(const pending_field& field) = 0;
};

// Writes every wrong field the file still holds as measured; reports those
// that cannot be written.
class writing_sink final : public message_sink {
public:
    writing_sink(field_file& file, finding_report& report) : file_(file), report_(report) {}
    field_look still_holds(batch_view batch) override
    {
        for (const pending_field& field : batch) {
            if (field.verdict != field_verdict::wrong)
                continue;  // not written, so not looked at again
            char digits[field_width];
            format_length(field.message.length, digits);
            if (const field_look seen = file_.holds(field.message, digits); seen != field_look::as_measured)
                return seen;
        }
        return field_look::as_measured;
    }
    field_look take(const pending_field& field) override
    {
        if (field.verdict != field_verdict::wrong) {
            report_.found(field.message, field.verdict);
            return field_look::as_measured;
        }
        char digits[field_width];
        format_length(field.message.length, digits);
        return file_.write_field(field.message, digits);
    }

private:
    field_file& file_;
    finding_report& report_;
};

// Reports every field that is not right; writes nothing, so has nothing to
// look at again.
class reporting_sink final : public message_sink {
public:
    explicit reporting_sink(finding_report& report) : report_(report) {}
    field_look still_holds(batch_view) override { return field_look::as_measured; }
    field_look take(const pending_field& field) override
    {
        report_.found(field.message, field.verdict);
        return field_look::as_measured;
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

    // Hands the batch on; mail_end::complete to go on.
    mail_end hand_on()
    {
        if (handed_on_ || batch_.empty())
            return mail_end::complete;
        if (!file_.unchanged())
            return mail_end::changed;
        handed_on_ = true;
        for (const pending_field& field : batch_) {
            if (stop_.load(std::memory_order_relaxed) != 0)
                return mail_end::stopped;
            if (const field_look seen = sink_.take(field); seen != field_look::as_measured)
                return end_of(seen);
        }
        return mail_end::complete;
    }

    // The look before the file is called done: it is unchanged, and the
    // batch handed on last is still as it was left.
    mail_end last_look()
    {
        if (!file_.unchanged())
            return mail_end::changed;
        return handed_on_ ? end_of(sink_.still_holds(batch_)) : mail_end::complete;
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
            if (mail_end end = pending.hand_on(); end != mail_end::complete)
                return end;
    }
    if (stop.load(std::memory_order_relaxed) != 0)
        return mail_end::stopped;
    // After a read error the messages counted before it are still handed on,
    // unless the file changed.
    if (mail_end end = pending.hand_on(); end != mail_end::complete)
        return end;
    if (scanner.failed())
        return file.unchanged() ? mail_end::read_error : mail_end::changed;
    return pending.last_look();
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
