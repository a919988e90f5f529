// SPDX-License-Identifier: MIT
#include "text_reader.h"

#include "byte_scan.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace common {

namespace {

// new[] puts a buffer this large 16 bytes into a page. The system's copy of
// 1 GiB in reads of 128 KiB took 0.043 s into a page-aligned buffer and
// 0.050 s at 16 bytes in on this project's AMD machine; on other processors
// offsets 1 to 31 have been five times slower than 0, 32, 64 or 2048.
constexpr std::align_val_t buffer_alignment{4096};

}  // namespace

void text_reader::aligned_delete::operator()(char* buffer) const { ::operator delete[](buffer, buffer_alignment); }

text_reader::text_reader(byte_source& source, std::size_t buffer_size)
    : source_(source),
      buffer_(static_cast<char*>(::operator new[](buffer_size < 1 ? 1 : buffer_size, buffer_alignment))),
      capacity_(buffer_size < 1 ? 1 : buffer_size)
{
}

bool text_reader::fill(std::size_t keep_from)
{
    // keep_from must not exceed position_, or the subtraction wraps. With position_ and filled_ at
    // 10 and keep_from 6, 4 bytes move to the front and position_ becomes 4.
    if (keep_from > 0) {
        std::size_t kept = filled_ - keep_from;
        std::memmove(buffer_.get(), buffer_.get() + keep_from, kept);
        buffer_offset_ += static_cast<std::int64_t>(keep_from);
        position_ -= keep_from;
        filled_ = kept;
    }
    if (source_done_)
        return false;
    std::ptrdiff_t n = source_.read(buffer_.get() + filled_, capacity_ - filled_);
    if (n <= 0) {
        source_done_ = true;
        failed_ = failed_ || n < 0;
        return false;
    }
    filled_ += static_cast<std::size_t>(n);
    return true;
}

bool text_reader::settle()
{
    for (;;) {
        for (; position_ < filled_; ++position_) {
            char c = buffer_[position_];
            if (c == end_of_file_mark)
                return false;  // stays put, so the data stay ended
            if (c != carriage_return)
                return true;
        }
        if (!fill(filled_))
            return false;
    }
}

int text_reader::peek()
{
    return settle() ? static_cast<unsigned char>(buffer_[position_]) : end_of_data;
}

std::int64_t text_reader::offset()
{
    // Without this the offset could be that of a carriage return before the next character.
    settle();
    return buffer_offset_ + static_cast<std::int64_t>(position_);
}

void text_reader::skip_marker_at_start(std::string_view marker)
{
    if (buffer_offset_ != 0 || position_ != 0)
        return;
    // The source may deliver the marker in pieces, so fill(0) keeps what is there and adds to it.
    // A buffer smaller than the marker ends the loop, and nothing is skipped.
    while (filled_ < marker.size() && filled_ < capacity_ && fill(0)) {
    }
    if (filled_ >= marker.size() && std::memcmp(buffer_.get(), marker.data(), marker.size()) == 0)
        position_ = marker.size();
}

bool text_reader::append_text(std::string& text, std::size_t from, std::size_t to)
{
    try {
        const char* p = buffer_.get() + from;
        const char* end = buffer_.get() + to;
        while (p != end) {
            const char* cr = static_cast<const char*>(std::memchr(p, carriage_return, static_cast<std::size_t>(end - p)));
            const char* run_end = cr ? cr : end;
            text.append(p, run_end);
            p = cr ? cr + 1 : end;
        }
        return true;
    } catch (const std::bad_alloc&) {
        failed_ = true;
        return false;
    }
}

bool text_reader::next_line_view(std::string_view& line)
{
    std::size_t start = position_;  // where the line's bytes in the buffer begin
    std::size_t crs = 0;            // carriage returns among them
    bool spilled = false;           // the line so far is in long_line_
    long_line_.clear();
    for (;;) {
        const char* base = buffer_.get();
        scan_result run = scan_to(base + position_, base + filled_, line_feed);
        crs += run.carriage_returns;
        position_ = static_cast<std::size_t>(run.stop - base);
        if (position_ < filled_)
            break;  // at the line feed, or at a Ctrl-Z that ends the data
        if (start == 0 && filled_ == capacity_) {
            // The line is longer than the buffer: go on outside it.
            if (!append_text(long_line_, start, position_))
                return false;
            spilled = true;
            // Everything buffered is now copied, so fill may drop it all and has the whole buffer
            // to read into.
            start = position_;
            crs = 0;
        }
        bool more = fill(start);
        // fill has moved the line's start to the front even when it read nothing more.
        start = 0;
        if (!more) {
            if (failed_)
                return false;  // a line cut short by a read error is no line
            break;
        }
    }

    const bool at_feed = position_ < filled_ && buffer_[position_] == line_feed;
    // Carriage returns alone before the end make no line, while a lone line feed makes an empty
    // one.
    if (!at_feed && long_line_.empty() && position_ - start == crs)
        return false;  // the data ended before any character
    // A view can leave out only a carriage return at its very end: "ab\r\n" gives a view of 3 - 1
    // = 2 bytes, but "a\rb\n" must be copied to become "ab".
    if (spilled || (crs > 1 || (crs == 1 && buffer_[position_ - 1] != carriage_return))) {
        if (!append_text(long_line_, start, position_))
            return false;
        line = long_line_;
    } else {
        // As stored, less the carriage return of a CR LF line end.
        line = std::string_view(buffer_.get() + start, position_ - start - crs);
    }
    if (at_feed) {
        ++position_;
        ++line_feeds_;
    }
    return true;
}

bool text_reader::next_line_copy(std::string& line, std::size_t limit)
{
    line.clear();
    if (!settle())
        return false;
    while (line.size() < limit && settle()) {
        char c = buffer_[position_++];
        if (c == line_feed) {
            ++line_feeds_;
            return true;
        }
        line.push_back(c);
    }
    // With limit 3, "abc\n" is taken whole, so the next read does not start with an empty line;
    // "abcd" leaves the d.
    if (line.size() == limit && peek() == line_feed) {
        ++position_;
        ++line_feeds_;
    }
    return true;
}

text_reader::stored_line text_reader::next_line_stored(char* head, std::size_t keep, std::size_t limit)
{
    stored_line taken_so_far;
    // One window may not reach the limit: with limit 3, "a\rbc" gives 2 characters from the first
    // 3 bytes, then c from a window of 1.
    while (taken_so_far.characters < limit) {
        if (position_ == filled_ && !fill(filled_))
            break;
        const char* begin = buffer_.get() + position_;
        // Each byte is at most one character, so the window cannot overshoot the limit.
        std::size_t window = std::min(filled_ - position_, limit - taken_so_far.characters);
        scan_result run = scan_to(begin, begin + window, line_feed);
        auto taken = static_cast<std::size_t>(run.stop - begin);
        taken_so_far.characters += taken - run.carriage_returns;
        const bool at_stop = taken < window;  // at the line feed, or at a Ctrl-Z
        if (at_stop && *run.stop == line_feed) {
            ++taken;
            ++taken_so_far.characters;
            ++line_feeds_;
        }
        auto stored = static_cast<std::size_t>(taken_so_far.stored_size);
        // Bytes beyond keep are still taken and counted in stored_size, so the caller can tell
        // that head holds only part of the line.
        if (stored < keep)
            std::memcpy(head + stored, begin, std::min(taken, keep - stored));
        taken_so_far.stored_size += static_cast<std::int64_t>(taken);
        position_ += taken;
        if (at_stop)
            break;
    }
    return taken_so_far;
}

std::int64_t text_reader::skip_until(char stop)
{
    // Line feeds passed on the way are counted here as characters but not in line_feeds_.
    std::int64_t passed = 0;
    for (;;) {
        if (position_ == filled_ && !fill(filled_))
            return passed;
        const char* begin = buffer_.get() + position_;
        scan_result run = scan_to(begin, buffer_.get() + filled_, stop);
        passed += (run.stop - begin) - static_cast<std::int64_t>(run.carriage_returns);
        position_ += static_cast<std::size_t>(run.stop - begin);
        if (position_ != filled_)
            return passed;  // at `stop`, or at a Ctrl-Z that ends the data
    }
}

}  // namespace common
