// SPDX-License-Identifier: MIT
// File windows on Windows: a mapping of the file as long as it is, and a
// view of it. While a view is mapped, the system refuses to shorten the
// file, so no store through a window can fall past its end; a page that is
// gone all the same faults, and touch_file_pages catches that fault.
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

// "When modifying a file through a mapped view, the last modification
// timestamp may not be updated automatically" (MapViewOfFile): set it here.
void mark_modified(int fd)
{
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    ::SetFileTime(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)), nullptr, nullptr, &now);
}

namespace {

// Where a touch that faults goes on, as from setjmp: the point in
// touch_file_pages right after the context was taken.
CONTEXT touch_began;
volatile LONG touching = 0;
volatile LONG page_gone = 0;

LONG CALLBACK on_page_fault(EXCEPTION_POINTERS* exception)
{
    const DWORD code = exception->ExceptionRecord->ExceptionCode;
    if (!touching || (code != EXCEPTION_IN_PAGE_ERROR && code != EXCEPTION_ACCESS_VIOLATION))
        return EXCEPTION_CONTINUE_SEARCH;
    touching = 0;
    page_gone = 1;
    *exception->ContextRecord = touch_began;
    return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

// Windows refuses to shorten a file with a view mapped, but a page can still
// be gone: a share whose server went away, or under wine a cut by a program
// of the host, which wine cannot refuse.
bool touch_file_pages(void (*work)(void*), void* context)
{
    [[maybe_unused]] static const PVOID handler = ::AddVectoredExceptionHandler(1, on_page_fault);
    page_gone = 0;
    ::RtlCaptureContext(&touch_began);
    if (page_gone)
        return false;
    touching = 1;
    work(context);
    touching = 0;
    return true;
}

}  // namespace common
