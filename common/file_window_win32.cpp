// SPDX-License-Identifier: MIT
// File windows on Windows: a mapping of the file as long as it is, and a
// view of it. While a view is mapped, the system refuses to shorten the
// file, so no store through a window can fall past its end.
#include "file_window.h"

#include <algorithm>
#include <io.h>
#include <windows.h>

namespace common {

namespace {

constexpr std::int64_t window_size = std::int64_t{1} << 20;

}  // namespace

bool file_window::reach(std::int64_t from, std::int64_t to, std::int64_t file_end)
{
    if (holds(from, to))
        return true;
    unmap();
    if (from < 0 || from >= to || to > file_end)
        return false;
    static const std::int64_t granularity = [] {
        SYSTEM_INFO info;
        ::GetSystemInfo(&info);
        return static_cast<std::int64_t>(info.dwAllocationGranularity);
    }();
    const std::int64_t start = from - from % granularity;
    const std::int64_t end = std::min(file_end, std::max(to, start + window_size));
    // A size of 0 maps the file as long as it is now: the mapping never makes
    // it longer, and a view past its end is refused.
    HANDLE mapping = ::CreateFileMappingW(reinterpret_cast<HANDLE>(::_get_osfhandle(fd_)), nullptr, PAGE_READWRITE,
                                          0, 0, nullptr);
    if (!mapping)
        return false;
    void* base = ::MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, static_cast<DWORD>(start >> 32),
                                 static_cast<DWORD>(start & 0xFFFFFFFF), static_cast<SIZE_T>(end - start));
    // The view keeps the mapping for as long as it is there.
    ::CloseHandle(mapping);
    if (!base)
        return false;
    base_ = static_cast<char*>(base);
    from_ = start;
    to_ = end;
    return true;
}

void file_window::unmap()
{
    if (base_)
        ::UnmapViewOfFile(base_);
    base_ = nullptr;
}

// A page cannot be cut off under a view here; a page that cannot be read in
// (a disk gone) ends the program as any other fault does.
bool touch_file_pages(void (*work)(void*), void* context)
{
    work(context);
    return true;
}

}  // namespace common
