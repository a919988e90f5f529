// SPDX-License-Identifier: MIT
#include "byte_stream.h"

#include <algorithm>
#include <cstring>

namespace common {

std::ptrdiff_t memory_source::read(char* buffer, std::size_t size)
{
    std::size_t count = std::min(size, bytes_.size() - position_);
    if (count != 0)
        std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return static_cast<std::ptrdiff_t>(count);
}

}  // namespace common
