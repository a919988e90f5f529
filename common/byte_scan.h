// Finding a byte in a buffer while counting carriage returns: the inner loop
// of reading DOS text in bulk.
#pragma once

#include <cstddef>

namespace dos {

struct scan_result {
    const char* stop;                   // first `stop` byte or Ctrl-Z, or `end`
    std::size_t carriage_returns = 0;  // CR bytes before `stop`
};

// `stop` must be neither CR nor Ctrl-Z.
scan_result scan_to(const char* begin, const char* end, char stop);

}  // namespace dos
