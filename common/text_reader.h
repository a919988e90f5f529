// SPDX-License-Identifier: MIT
// Reading a file the DOS text way: every carriage return is dropped wherever
// it stands, and a Ctrl-Z byte ends the data. A line is what comes before
// the next line feed. Offsets are those of the bytes as stored, so callers
// can seek back to what they have read.
//
// The rules are applied here and in the byte scan this reader runs on, and
// nowhere else (an ADIF log, whose lengths count stored bytes, is read
// without them). Only sizefix's length repair looks at these bytes itself,
// as stored: for a CR or LF inside a header's length field, and, looking at
// a message through its mapped window before a store, for the Ctrl-Z that
// ended it.
#pragma once

#include "byte_stream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace common {

inline constexpr char carriage_return = '\r';
inline constexpr char line_feed = '\n';
inline constexpr char end_of_file_mark = '\x1A';  // Ctrl-Z

class text_reader {
public:
    static constexpr int end_of_data = -1;
    static constexpr std::size_t default_buffer_size = 128 * 1024;

    explicit text_reader(byte_source& source, std::size_t buffer_size = default_buffer_size);

    // The next character (as unsigned char) without taking it, or end_of_data
    // at the end of the file, at a Ctrl-Z, or after a read error.
    int peek();
    // Stored offset of the next character; at the end of the data, the
    // offset of the Ctrl-Z or of the end of what was read.
    std::int64_t offset();

    // Passes over `marker` when the stored data begin with exactly these
    // bytes; does nothing once anything has been read.
    void skip_marker_at_start(std::string_view marker);

    // The next line, its line feed taken but not included, as a view valid
    // until the next call. Fails when the data end before any character, and
    // when a read error or a lack of memory cuts the line short (failed()
    // tells these apart from the end).
    bool next_line_view(std::string_view& line);

    // The next line into `line`, at most `limit` characters; when the limit
    // comes first the rest of the line is left for the next read (a line
    // feed right after the limit is taken). Fails only when the data end
    // before any character.
    bool next_line_copy(std::string& line, std::size_t limit);

    // Takes the next line as stored, at most `limit` characters counting its
    // line feed (carriage returns are no characters), and copies its first
    // `keep` stored bytes, carriage returns included, to `head`.
    struct stored_line {
        std::size_t characters = 0;    // 0: the data had ended
        std::int64_t stored_size = 0;  // bytes taken, carriage returns included
    };
    stored_line next_line_stored(char* head, std::size_t keep, std::size_t limit);

    // Passes over characters up to, not including, the next `stop` (neither
    // CR nor Ctrl-Z) or the end of the data; returns how many it passed.
    std::int64_t skip_until(char stop);

    // Line feeds taken by the line reads so far.
    std::int64_t line_feeds() const { return line_feeds_; }

    // The data could not be read to their end: a read error, or a line too
    // long for the memory.
    bool failed() const { return failed_; }

private:
    // Moves past carriage returns; true when a character is available.
    bool settle();
    // Moves the buffered bytes from `keep_from` on to the front, then reads
    // more after them; false at the end of the file or on an error.
    bool fill(std::size_t keep_from);
    // Appends buffered bytes [from, to) without their carriage returns.
    bool append_text(std::string& text, std::size_t from, std::size_t to);

    // The buffer starts on a page: the system copies a read into a buffer a
    // few bytes into a page more slowly, on some processors five times.
    struct aligned_delete {
        void operator()(char* buffer) const;
    };
    byte_source& source_;
    std::unique_ptr<char[], aligned_delete> buffer_;
    std::size_t capacity_;
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
    std::int64_t buffer_offset_ = 0;  // stored offset of buffer_[0]
    std::int64_t line_feeds_ = 0;
    bool source_done_ = false;  // end of file or error: no more reads
    bool failed_ = false;
    std::string long_line_;  // a line that is not in the buffer as it is
};

}  // namespace common
