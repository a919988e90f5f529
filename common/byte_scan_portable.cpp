// SPDX-License-Identifier: MIT
// Processors without SSE2: the plain loop.
#include "byte_scan.h"

namespace common {

scan_result scan_to(const char* begin, const char* end, char stop) { return detail::scan_plain(begin, end, stop); }

}  // namespace common
