// SPDX-License-Identifier: MIT
// File windows on Windows: a mapping of the file as long as it is, and a
// view of it. While a view is mapped, the system refuses to shorten the
// file, so no store through a window can fall past its end.
#include "file_window.h"

#include <io.h>
#include <windows.h>

namespace common {

char* file_window::map(std::int64_t offset, std::int64_t length)
{
    // A size of 0 maps the file as long as it is now: the mapping never makes
    // it longer, and a view past its end is refused.
    HANDLE mapping = ::CreateFileMappingW(reinterpret_cast<HANDLE>(::_get_osfhandle(fd_)), nullptr, PAGE_READWRITE,
                                          0, 0, nullptr);
    if (!mapping)
        return nullptr;
    void* base = ::MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, static_cast<DWORD>(offset >> 32),
                                 static_cast<DWORD>(offset & 0xFFFFFFFF), static_cast<SIZE_T>(length));
    // The view keeps the mapping for as long as it is there.
    ::CloseHandle(mapping);
    return static_cast<char*>(base);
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
