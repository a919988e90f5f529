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
// The fastest of the versions below that the processor runs.
scan_result scan_to(const char* begin, const char* end, char stop);

namespace detail {
scan_result scan_scalar(const char* begin, const char* end, char stop);
scan_result scan_sse2(const char* begin, const char* end, char stop);  // scalar where SSE2 is missing
bool have_avx2();
scan_result scan_avx2(const char* begin, const char* end, char stop);  // only when have_avx2()
}  // namespace detail

}  // namespace dos
