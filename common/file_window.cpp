// SPDX-License-Identifier: MIT
#include "file_window.h"

#include <algorithm>

namespace common {

namespace {

// The system maps a large page of the file cache (2 MiB on x86) with one
// fault where a window holds it whole; in windows of 1 MiB every 4 KiB page
// faults on its own, and a fault costs more the larger the cache's page (a
// 20 MB file written at once: 50 ms in windows of 1 MiB, 2 ms in these).
// 2 MiB is a multiple of every page size and of Windows' 64 KiB granularity.
constexpr std::int64_t window_alignment = std::int64_t{2} << 20;
constexpr std::int64_t window_size = 2 * window_alignment;

}  // namespace

bool file_window::reach(std::int64_t from, std::int64_t to, std::int64_t file_end)
{
    if (holds(from, to))
        return true;
    unmap();
    if (from < 0 || from >= to || to > file_end)
        return false;
    const std::int64_t start = from - from % window_alignment;
    const std::int64_t end = std::min(file_end, std::max(to, start + window_size));
    base_ = map(start, end - start);
    from_ = start;
    to_ = end;
    return base_ != nullptr;
}

}  // namespace common
