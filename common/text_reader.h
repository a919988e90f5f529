// Reading a file the DOS text way: every carriage return is dropped wherever
// it stands, and a Ctrl-Z byte ends the data. Offsets are those of the bytes
// as stored, so callers can seek back to what they have read.
#pragma once

#include "byte_stream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace dos {

inline constexpr char carriage_return = '\r';
inline constexpr char line_feed = '\n';
inline constexpr char end_of_file_mark = '\x1A';  // Ctrl-Z

class text_reader {
public:
    static constexpr int end_of_data = -1;
    static constexpr std::size_t no_limit = SIZE_MAX;

    explicit text_reader(byte_source& source, std::size_t buffer_size = 128 * 1024);

    // The next character (as unsigned char), or end_of_data at the end of the
    // file, at a Ctrl-Z, or after a read error.
    int get()
    {
        if (!settle())
            return end_of_data;
        return static_cast<unsigned char>(data_[position_++]);
    }

    int peek()
    {
        if (!settle())
            return end_of_data;
        return static_cast<unsigned char>(data_[position_]);
    }

    // Stored offset of the character that get() returns next; at the end of
    // the data, the offset of the Ctrl-Z or of the end of what was read.
    std::int64_t offset()
    {
        settle();
        return buffer_offset_ + static_cast<std::int64_t>(position_);
    }

    // Reads characters up to a line feed (consumed, not stored), the end of
    // the data, or `limit` characters; when the limit comes first the rest of
    // the line is left for the next call (a line feed right after the limit
    // is consumed). Fails only when the data ends before any character.
    bool read_line(std::string& line, std::size_t limit = no_limit);

    // Passes over characters up to, not including, the next `stop` (neither
    // CR nor Ctrl-Z) or the end of the data; returns how many it passed.
    std::int64_t skip_until(char stop);

    // Raw access for bulk work: the stored bytes buffered from the current
    // position on, carriage returns and Ctrl-Z included (the caller applies
    // the rules); empty only at the end of the file or after an error.
    // consume() moves past the first `count` of them.
    std::string_view buffered_bytes()
    {
        if (position_ == filled_)
            refill();
        return {data_ + position_, filled_ - position_};
    }
    void consume(std::size_t count) { position_ += count; }
    // Stored offset of buffered_bytes().data().
    std::int64_t raw_offset() const { return buffer_offset_ + static_cast<std::int64_t>(position_); }

    bool read_error() const { return read_error_; }

private:
    // Moves past carriage returns; true when a character is available.
    bool settle()
    {
        if (position_ < filled_) {
            char c = data_[position_];
            if (c != carriage_return && c != end_of_file_mark)
                return true;
        }
        return settle_slow();
    }
    bool settle_slow();
    bool refill();

    byte_source& source_;
    std::unique_ptr<char[]> buffer_;  // not needed for a source that lends
    const char* data_ = nullptr;      // the buffer, or the bytes lent
    std::size_t capacity_;
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
    std::int64_t buffer_offset_ = 0;  // stored offset of data_[0]
    bool source_done_ = false;       // end of file or error: no more reads
    bool read_error_ = false;
};

}  // namespace dos
