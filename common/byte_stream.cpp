// SPDX-License-Identifier: MIT
#include "byte_stream.h"

#include <algorithm>
#include <cstring>

namespace common {

replay_source::replay_source(byte_source& rest, std::size_t ahead) : rest_(rest), start_(ahead, '\0')
{
    std::size_t filled = 0;
    while (filled < ahead) {
        // A pipe may give less than asked: with ahead 8, reads of 3 and 5 fill it.
        std::ptrdiff_t n = rest_.read(start_.data() + filled, ahead - filled);
        if (n <= 0) {
            failed_ = n < 0;
            break;
        }
        filled += static_cast<std::size_t>(n);
    }
    // Drops the zero padding that start() would otherwise show as data.
    start_.resize(filled);
}

std::ptrdiff_t replay_source::read(char* buffer, std::size_t size)
{
    if (replayed_ < start_.size()) {
        // With 5 bytes left and size 8 this returns 5; rest_ waits for the next call.
        std::size_t count = std::min(size, start_.size() - replayed_);
        std::memcpy(buffer, start_.data() + replayed_, count);
        replayed_ += count;
        return static_cast<std::ptrdiff_t>(count);
    }
    return failed_ ? -1 : rest_.read(buffer, size);
}

}  // namespace common
