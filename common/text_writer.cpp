// SPDX-License-Identifier: MIT
#include "text_writer.h"

#include <cstring>

namespace common {

// Collects text in a buffer, with line feeds turned into CR LF, and passes it to the sink when
// room runs out or on a flush. put splits text at its line feeds, and write_raw_slow takes pieces
// that do not fit.
text_writer::text_writer(byte_sink& sink, std::size_t buffer_size)
    : sink_(sink), buffer_(new char[buffer_size < 2 ? 2 : buffer_size]),
      capacity_(buffer_size < 2 ? 2 : buffer_size)
{
}

text_writer::~text_writer() { flush(); }

bool text_writer::flush()
{
    if (used_ != 0 && !failed_ && !sink_.write(buffer_.get(), used_))
        failed_ = true;
    // Emptied after a failure too: the bytes are dropped, not tried again.
    used_ = 0;
    return !failed_;
}

void text_writer::write_raw_slow(const char* bytes, std::size_t size)
{
    while (size != 0 && !failed_) {
        // Five bytes for an empty buffer of 4 go out as 4, and 1 stays buffered.
        if (used_ == capacity_)
            flush();
        std::size_t room = capacity_ - used_;
        std::size_t n = size < room ? size : room;
        std::memcpy(buffer_.get() + used_, bytes, n);
        used_ += n;
        bytes += n;
        size -= n;
    }
}

void text_writer::put(std::string_view text)
{
    while (!text.empty() && !failed_) {
        auto* lf = static_cast<const char*>(std::memchr(text.data(), '\n', text.size()));
        if (!lf) {
            write_raw(text.data(), text.size());
            return;
        }
        std::size_t run = static_cast<std::size_t>(lf - text.data());
        write_raw(text.data(), run);
        write_raw("\r\n", 2);
        text.remove_prefix(run + 1);
    }
}

}  // namespace common
