// SPDX-License-Identifier: MIT
#include "byte_scan.h"

namespace common::detail {

scan_result scan_plain(const char* p, const char* end, char stop, std::size_t crs)
{
    for (; p != end; ++p) {
        char c = *p;
        // Leaves p on the byte found, so that byte is not counted; an empty range returns end.
        if (c == stop || c == '\x1A')
            break;
        crs += c == '\r';
    }
    return {p, crs};
}

}  // namespace common::detail
