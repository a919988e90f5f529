// SPDX-License-Identifier: MIT
// Stand-ins shared by the tests and the fuzz targets: a byte source and sink
// over memory, a deterministic random source, a byte source that hands out
// small pieces (and can fail or shrink), and the program's repair run on a
// mail file image in memory.
#pragma once

#include "byte_stream.h"
#include "length_repair.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// In common's namespace, beside the interfaces they stand in for: the
// programs read and write only files.
namespace common {

// Sequential reads over a byte string held elsewhere.
class memory_source final : public byte_source {
public:
    explicit memory_source(std::string_view bytes) : bytes_(bytes) {}
    std::ptrdiff_t read(char* buffer, std::size_t size) override
    {
        std::size_t count = std::min(size, bytes_.size() - position_);
        if (count != 0)
            std::memcpy(buffer, bytes_.data() + position_, count);
        position_ += count;
        return static_cast<std::ptrdiff_t>(count);
    }

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

// Appends everything written to a string.
class memory_sink final : public byte_sink {
public:
    bool write(const char* bytes, std::size_t size) override
    {
        bytes_.append(bytes, size);
        return true;
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

}  // namespace common

namespace testing_support {

// xorshift64: the same numbers on every machine for the same seed.
class random_bits {
public:
    explicit random_bits(std::uint64_t seed) : state_(seed * 2654435761u + 1) {}
    std::uint64_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }

private:
    std::uint64_t state_;
};

// Reads of at most `piece` bytes, so buffer boundaries fall everywhere. From
// offset `fail_at` on every read fails. Once `shrink_after` bytes have been
// read, the source behaves as a file cut to `shrink_to` bytes would.
class piecewise_source final : public common::byte_source {
public:
    piecewise_source(std::string_view bytes, std::size_t piece, std::size_t fail_at = SIZE_MAX)
        : bytes_(bytes), piece_(piece), fail_at_(fail_at)
    {
    }
    void shrink(std::size_t after, std::size_t to)
    {
        shrink_after_ = after;
        shrink_to_ = to;
    }
    std::ptrdiff_t read(char* buffer, std::size_t size) override
    {
        if (position_ >= fail_at_)
            return -1;
        if (position_ >= shrink_after_)
            bytes_ = bytes_.substr(0, std::min(bytes_.size(), shrink_to_));
        if (position_ >= bytes_.size())
            return still_has(static_cast<std::int64_t>(position_)) ? 0 : -1;
        std::size_t n = std::min({size, piece_, fail_at_ - position_, bytes_.size() - position_});
        bytes_.copy(buffer, n, position_);
        position_ += n;
        return static_cast<std::ptrdiff_t>(n);
    }
    bool still_has(std::int64_t end) override
    {
        return end >= 0 && static_cast<std::size_t>(end) <= size();
    }
    std::size_t size() const
    {
        return position_ >= shrink_after_ ? std::min(bytes_.size(), shrink_to_) : bytes_.size();
    }

private:
    std::string_view bytes_;
    std::size_t piece_, fail_at_, position_ = 0;
    std::size_t shrink_after_ = SIZE_MAX, shrink_to_ = SIZE_MAX;
};

struct finding {
    std::int64_t start;
    sizefix::field_verdict verdict;
    bool operator==(const finding&) const = default;
};

struct repair_result {
    sizefix::mail_end end;
    std::string image;              // the file after the repair
    std::vector<finding> findings;  // every field that was not right and not written
    int writes = 0;                 // fields written, the one that failed included
};

// The file as an image in memory, read through `source`, which tells its
// size: a size other than the one at the start is a change, and so is a
// look past the end of a file that has shrunk. Write number `fail_on_write`
// (from 1) fails, and so does a write outside the image; `stop` is set during
// write number `stop_on_write`, as by a signal. Once `change_after_write`
// fields are written, the image becomes `changed`, as another program might
// rewrite the file; looks at it fail from number `fail_look_from` on, as
// when a page cannot be read in.
class image_fields final : public sizefix::field_file {
public:
    image_fields(std::string& image, const piecewise_source& source, int fail_on_write, int stop_on_write)
        : image_(image), source_(source), size_at_start_(source.size()), fail_on_write_(fail_on_write),
          stop_on_write_(stop_on_write)
    {
    }
    bool unchanged() override { return source_.size() == size_at_start_; }
    sizefix::field_look write_field(const sizefix::mail_message& message,
                                    const char (&digits)[sizefix::field_width]) override
    {
        if (++writes == stop_on_write_)
            stop = 15;
        const std::int64_t offset = message.start + sizefix::field_offset;
        if (writes == fail_on_write_ || offset + 6 > static_cast<std::int64_t>(image_.size()))
            return sizefix::field_look::unwritable;
        if (const auto seen = look(message, message.head + sizefix::field_offset); seen != sizefix::field_look::as_measured)
            return seen;
        image_.replace(static_cast<std::size_t>(offset), sizeof digits, digits, sizeof digits);
        if (writes == change_after_write)
            image_ = changed;
        return sizefix::field_look::as_measured;
    }
    sizefix::field_look holds(const sizefix::mail_message& message,
                              const char (&field)[sizefix::field_width]) override
    {
        return look(message, field);
    }
    int writes = 0;
    std::atomic<int> stop{0};
    int change_after_write = 0;
    std::string changed;
    int looks = 0;           // looks at the image, those before writes included
    int fail_look_from = 0;  // from this one on (counted from 1), they fail; 0: none

private:
    sizefix::field_look look(const sizefix::mail_message& message, const char* field)
    {
        if (++looks == fail_look_from || (fail_look_from > 0 && looks > fail_look_from))
            return sizefix::field_look::unreadable;
        const auto now_end = static_cast<std::int64_t>(std::min(image_.size(), source_.size()));
        const bool ended_by_file_end = message.end >= static_cast<std::int64_t>(size_at_start_);
        if (message.start + static_cast<std::int64_t>(sizefix::field_end) > now_end ||
            (!ended_by_file_end && message.end >= now_end))
            return sizefix::field_look::changed;  // past a new end
        const char* now = image_.data() + message.start;
        const char* end_now = ended_by_file_end ? nullptr : image_.data() + message.end;
        return sizefix::holds_as_measured(message, now, end_now, field) ? sizefix::field_look::as_measured
                                                                        : sizefix::field_look::changed;
    }

    std::string& image_;
    const piecewise_source& source_;
    std::size_t size_at_start_;
    int fail_on_write_, stop_on_write_;
};

// Every finding, in order.
class finding_list final : public sizefix::finding_report {
public:
    explicit finding_list(std::vector<finding>& findings) : findings_(findings) {}
    void found(const sizefix::mail_message& message, sizefix::field_verdict verdict) override
    {
        findings_.push_back({message.start, verdict});
    }

private:
    std::vector<finding>& findings_;
};

// The program's repair of `file` (or its check), read through `source`,
// with the image in memory standing in for the file on disk.
inline repair_result repair_from(piecewise_source& source, std::string_view file, int fail_on_write = 0,
                                 int stop_on_write = 0, bool check = false)
{
    repair_result result{sizefix::mail_end::complete, std::string(file), {}, 0};
    image_fields fields(result.image, source, fail_on_write, stop_on_write);
    finding_list report(result.findings);
    result.end = check ? sizefix::check_lengths(source, fields, report, fields.stop)
                       : sizefix::repair_lengths(source, fields, report, fields.stop);
    result.writes = fields.writes;
    return result;
}

// The same with reads in pieces of `piece` bytes that fail from `fail_read_at` on.
inline repair_result repair(std::string_view file, std::size_t piece = 7, std::size_t fail_read_at = SIZE_MAX,
                            int fail_on_write = 0)
{
    piecewise_source source(file, piece, fail_read_at);
    return repair_from(source, file, fail_on_write);
}

// A mail header line of `length` characters (SOH included, line end not)
// with `field` at bytes 35 to 40, padded with 'h'.
inline std::string mail_header(const std::string& field, std::size_t length = 45)
{
    std::string line = "\x01" + std::string(34, 'h') + field;
    line.resize(length, 'h');
    return line;
}

}  // namespace testing_support
