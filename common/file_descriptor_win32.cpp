// SPDX-License-Identifier: MIT
// The file layer on Windows: the C runtime's descriptors, always in binary
// mode; names go to the system in UTF-16.
#include "file_descriptor.h"

#include "wide_text.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace common {

bool file_descriptor::close()
{
    // Nothing open counts as closed, and the call succeeds.
    if (fd_ < 0)
        return true;
    return ::_close(release()) == 0;
}

namespace {

bool is_regular(const struct _stat64& st) { return (st.st_mode & _S_IFMT) == _S_IFREG; }

// Gives -1 both when the file cannot be examined and when it is not regular, so any result from 0
// up is a real size.
std::int64_t regular_size(int fd)
{
    struct _stat64 st;
    return ::_fstat64(fd, &st) == 0 && is_regular(st) ? static_cast<std::int64_t>(st.st_size) : -1;
}

}  // namespace

file_descriptor open_file(const char* path, open_mode mode)
{
    // Text mode would turn CR LF into LF and end at Ctrl-Z, and offsets counted from the bytes
    // read would no longer match the file.
    int flags = _O_BINARY | _O_NOINHERIT;
    bool regular_only = false;
    switch (mode) {
    case open_mode::read_stream:
        flags |= _O_RDONLY;
        break;
    case open_mode::read_regular:
        flags |= _O_RDONLY;
        regular_only = true;
        break;
    case open_mode::read_write_regular:
        flags |= _O_RDWR;
        regular_only = true;
        break;
    // No _O_TRUNC: what an existing file holds stays until something like empty_file() cuts it.
    case open_mode::write_keep:
        flags |= _O_WRONLY | _O_CREAT;
        break;
    }
    const std::wstring name = to_wide(path);
    auto wrong_kind = [](const struct _stat64& st) {
        errno = (st.st_mode & _S_IFMT) == _S_IFDIR ? EISDIR : EINVAL;
        return file_descriptor();
    };
    struct _stat64 st;
    // Looked at before opening, since opening a pipe or device can already have an effect; the
    // look after opening covers a name that changed in between.
    if (regular_only && ::_wstat64(name.c_str(), &st) != 0)
        return {};
    if (regular_only && !is_regular(st))
        return wrong_kind(st);
    file_descriptor file(::_wopen(name.c_str(), flags, _S_IREAD | _S_IWRITE));
    if (!file.is_open() || ::_fstat64(file.get(), &st) != 0)
        return {};
    if (regular_only ? !is_regular(st) : (st.st_mode & _S_IFMT) == _S_IFDIR) {
        // Closed before wrong_kind sets errno, which a failing _close would overwrite.
        file.close();
        return wrong_kind(st);
    }
    return file;
}

bool empty_file(int fd)
{
    struct _stat64 st;
    if (::_fstat64(fd, &st) != 0)
        return false;
    // Pipes and devices have no length to cut, so they count as emptied.
    return !is_regular(st) || ::_chsize_s(fd, 0) == 0;
}

bool is_terminal(int fd) { return ::_isatty(fd) != 0; }

bool same_file(int fd, const char* path)
{
    // Access 0 asks for attributes alone, so another program's sharing mode does not stand in the
    // way; FILE_FLAG_BACKUP_SEMANTICS lets a directory be opened too.
    HANDLE other = ::CreateFileW(to_wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (other == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION a, b;
    // An index identifies a file within one volume only, hence the serial number; `other` stays
    // open until both are compared.
    bool same = ::GetFileInformationByHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)), &a) &&
                ::GetFileInformationByHandle(other, &b) &&
                a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
                a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
    ::CloseHandle(other);
    return same;
}

// The C runtime opens files without FILE_SHARE_DELETE, and Windows refuses
// to rename a file over one that is open so, or to remove it: the name
// leads to the open file for as long as it is open. (Asking the system each
// time, by the file index of GetFileInformationByHandle, would cost a
// CreateFile on every look and could not come out otherwise.)
bool still_named(int, const char*) { return true; }

bool lock_whole_file(int fd, bool for_writing)
{
    OVERLAPPED from_start{};
    DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (for_writing ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (::LockFileEx(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)), flags, 0, MAXDWORD, MAXDWORD, &from_start))
        return true;
    // Only a conflict with another lock gives false. Other failures, such as a file system without
    // locks, give true, so true does not prove that a lock is held.
    DWORD error = ::GetLastError();
    return error != ERROR_LOCK_VIOLATION && error != ERROR_SHARING_VIOLATION && error != ERROR_IO_PENDING;
}

file_stamp stamp_of(int fd)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)), &info))
        return {};
    // Widened before the shift, as a DWORD has 32 bits: high 1 and low 5 give 4294967301.
    return {static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow),
            static_cast<std::int64_t>((static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                      info.ftLastWriteTime.dwLowDateTime)};
}

std::size_t directory_part_length(std::string_view path)
{
    // "C:\dir\a.txt" gives 7, "C:a.txt" gives 2 and "a.txt" gives 0; the separator belongs to the
    // directory part.
    std::size_t last = path.find_last_of("\\/:");
    return last == std::string_view::npos ? 0 : last + 1;
}

fd_source::fd_source(int fd) : fd_(fd), regular_(regular_size(fd) >= 0) {}

std::ptrdiff_t fd_source::read(char* buffer, std::size_t size)
{
    unsigned count = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
    int n = ::_read(fd_, buffer, count);
    if (n > 0)
        offset_ += n;
    if (n < 0)
        return failed(errno);
    // An end of file is believed only while a regular file still has the bytes already read: after
    // 100 bytes, a size of 60 turns the 0 into a failure.
    if (n == 0 && !still_has(offset_))
        return failed(0);
    return n;
}

std::ptrdiff_t fd_source::failed(int error)
{
    // The first failure is kept. An error of 0 has no errno to report and sets shortened_ instead.
    if (error_ == 0 && !shortened_) {
        error_ = error;
        shortened_ = error == 0;
    }
    return -1;
}

bool fd_source::still_has(std::int64_t end) { return !regular_ || regular_size(fd_) >= end; }

bool fd_sink::write(const char* bytes, std::size_t size)
{
    while (size > 0) {
        unsigned count = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
        int n = ::_write(fd_, bytes, count);
        // _write may take only part, so the loop goes on with the rest; a result of 0 must end it,
        // or it would never finish.
        if (n <= 0) {
            if (error_ == 0)
                error_ = n < 0 ? errno : ENOSPC;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// No positioned write here: seek, write, and seek back to where the
// sequential reading stands.
bool write_at(int fd, std::int64_t offset, const char* bytes, std::size_t size)
{
    __int64 reading_at = ::_lseeki64(fd, 0, SEEK_CUR);
    if (reading_at < 0 || ::_lseeki64(fd, offset, SEEK_SET) != offset)
        return false;
    fd_sink sink(fd);
    bool written = sink.write(bytes, size);
    // The seek back comes first in the condition, so that it happens after a failed write too.
    return ::_lseeki64(fd, reading_at, SEEK_SET) == reading_at && written;
}

}  // namespace common
