// SPDX-License-Identifier: MIT
// Finding a byte in a buffer while counting carriage returns: the inner loop
// of reading DOS text in bulk.
#pragma once

#include <cstddef>

namespace common {

struct scan_result {
    const char* stop;                   // first `stop` byte or Ctrl-Z, or `end`
    std::size_t carriage_returns = 0;  // CR bytes before `stop`
};

// `stop` must be neither CR nor Ctrl-Z. With SSE2 where the processor has
// it (every x86-64 does), byte by byte elsewhere.
scan_result scan_to(const char* begin, const char* end, char stop);

namespace detail {
// The same one byte at a time, adding to `crs`: the reference, and the tail
// of the vector version.
scan_result scan_plain(const char* begin, const char* end, char stop, std::size_t crs = 0);
}  // namespace detail

}  // namespace common
