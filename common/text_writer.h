// SPDX-License-Identifier: MIT
// Writing the DOS text way: every line feed goes out as CR LF; a carriage
// return written on its own stays a single byte. Output is buffered; after a
// failed write the writer drops everything and remembers the failure.
#pragma once

#include "byte_stream.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace common {

class text_writer {
public:
    explicit text_writer(byte_sink& sink, std::size_t buffer_size = 64 * 1024);
    text_writer(const text_writer&) = delete;
    text_writer& operator=(const text_writer&) = delete;
    ~text_writer();

    void put(std::string_view text);
    void put(char c) { put(std::string_view(&c, 1)); }
    // For text known to hold no line feed: copied as it stands.
    void put_plain(std::string_view text) { write_raw(text.data(), text.size()); }
    // `text` (no line feed in it) and a line end.
    void put_line(std::string_view text)
    {
        put_plain(text);
        end_line();
    }
    void end_line() { write_raw("\r\n", 2); }

    // Room in the buffer for `size` bytes of text without line feeds, to be
    // written in place and handed over with commit(end of what was written);
    // nullptr when `size` is more than the buffer holds or the output is lost.
    char* room(std::size_t size)
    {
        if (size > capacity_ - used_ && size <= capacity_)
            flush();
        return size <= capacity_ - used_ && !failed_ ? buffer_.get() + used_ : nullptr;
    }
    void commit(char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }

    // Hands everything buffered to the sink; false once any write failed.
    bool flush();
    bool failed() const { return failed_; }
    // Marks the output as lost, as a failed write would.
    void fail() { failed_ = true; }

private:
    void write_raw(const char* bytes, std::size_t size)
    {
        if (size == 0)
            return;  // an empty view may have no data pointer at all
        if (size <= capacity_ - used_ && !failed_) {
            std::memcpy(buffer_.get() + used_, bytes, size);
            used_ += size;
        } else {
            write_raw_slow(bytes, size);
        }
    }
    void write_raw_slow(const char* bytes, std::size_t size);

    byte_sink& sink_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
    std::size_t used_ = 0;
    bool failed_ = false;
};

}  // namespace common
