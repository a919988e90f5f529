// SPDX-License-Identifier: MIT
// Replacing a file on Windows: MoveFileEx replaces the target in one step.
// The new file has the access rights the directory gives it, not the old
// file's: ReplaceFile would keep those, but one of its failures leaves the
// old file gone and the new one under its temporary name. Names go to the
// system in UTF-16.
#include "replacement_file.h"

#include "wide_text.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace common::replacement_platform {

namespace {

// The C runtime's errno for the failures of the system's own calls, for
// the reason a message gives.
int errno_of(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_INVALID_NAME:
        return EINVAL;
    default:
        return EIO;
    }
}

// The file a handle has open, as the system names it ("\\?\C:\...").
bool final_name(HANDLE file, std::string& name)
{
    std::wstring wide(MAX_PATH, L'\0');
    auto ask = [&] {
        return ::GetFinalPathNameByHandleW(file, wide.data(), static_cast<DWORD>(wide.size()), FILE_NAME_NORMALIZED);
    };
    DWORD length = ask();
    if (length >= wide.size()) {
        wide.resize(length);  // the size it needs, its end included
        length = ask();
    }
    if (length == 0 || length >= wide.size())
        return false;
    wide.resize(length);
    name = to_utf8(wide);
    return true;
}

// A device such as NUL or CON, or a pipe: what a handle to it is, as the
// system says (the C runtime's stat does not know NUL everywhere).
bool is_device(const std::wstring& name)
{
    HANDLE handle = ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const DWORD type = ::GetFileType(handle);
    ::CloseHandle(handle);
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}

}  // namespace

target_kind resolve_target(const std::string& target, std::string& file)
{
    file = target;
    const std::wstring name = to_wide(target);
    if (is_device(name))
        return target_kind::straight;
    struct _stat64 st;
    if (::_wstat64(name.c_str(), &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFDIR) {
        errno = EISDIR;
        return target_kind::unusable;
    }
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return target_kind::regular;
    // A symbolic link: the system follows it to the file it ends in. One
    // that ends in no file is not followed here.
    HANDLE linked = ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (linked == INVALID_HANDLE_VALUE) {
        errno = errno_of(::GetLastError());
        return target_kind::unusable;
    }
    BY_HANDLE_FILE_INFORMATION info;
    const bool found = ::GetFileInformationByHandle(linked, &info) &&
                       !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && final_name(linked, file);
    ::CloseHandle(linked);
    if (!found)
        errno = EISDIR;
    return found ? target_kind::regular : target_kind::unusable;
}

// The read-only attribute, which is what Windows has of a file the user may
// not write.
bool may_write(const std::string& file) { return ::_waccess(to_wide(file).c_str(), 2) == 0 || errno == ENOENT; }

unsigned process_number() { return static_cast<unsigned>(::GetCurrentProcessId()); }

namespace {

// The names Ctrl-C removes, a few files replaced at the same time. The
// handler runs on a thread of its own: the lock keeps it from coming
// between a file's creation and its arming.
std::wstring armed_names[4];
SRWLOCK armed_lock = SRWLOCK_INIT;

BOOL WINAPI remove_on_stop(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    ::AcquireSRWLockExclusive(&armed_lock);
    for (const std::wstring& name : armed_names)
        if (!name.empty())
            ::DeleteFileW(name.c_str());  // gone once the program's handle closes
    ::ReleaseSRWLockExclusive(&armed_lock);
    return FALSE;  // on to the system's own handler, which ends the program
}

}  // namespace

int create_new(const std::string& name, const std::string&, bool& existed)
{
    // Set once and left: with nothing armed it only hands the event on. A
    // handler the program set before still gets the event after it.
    static const bool handler_set = ::SetConsoleCtrlHandler(remove_on_stop, TRUE) != 0;
    static_cast<void>(handler_set);
    const std::wstring wide = to_wide(name);
    ::AcquireSRWLockExclusive(&armed_lock);
    // Shared for deleting, so that Ctrl-C can remove it while it is open.
    HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    existed = file == INVALID_HANDLE_VALUE &&
              (::GetLastError() == ERROR_FILE_EXISTS || ::GetLastError() == ERROR_ALREADY_EXISTS);
    if (file == INVALID_HANDLE_VALUE)
        errno = errno_of(::GetLastError());
    int fd = -1;
    if (file != INVALID_HANDLE_VALUE) {
        fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
        if (fd < 0) {
            ::CloseHandle(file);
            ::DeleteFileW(wide.c_str());
        }
    }
    if (fd >= 0)
        for (std::wstring& slot : armed_names)
            if (slot.empty()) {
                slot = wide;
                break;
            }
    ::ReleaseSRWLockExclusive(&armed_lock);
    return fd;
}

void keep_on_stop_signal(const std::string& name)
{
    const std::wstring wide = to_wide(name);
    ::AcquireSRWLockExclusive(&armed_lock);
    for (std::wstring& slot : armed_names)
        if (slot == wide) {
            slot.clear();
            break;
        }
    ::ReleaseSRWLockExclusive(&armed_lock);
}

bool flush_to_disk(int fd) { return ::_commit(fd) == 0; }

bool rename_over(const std::string& from, const std::string& to)
{
    if (::MoveFileExW(to_wide(from).c_str(), to_wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    errno = errno_of(::GetLastError());
    return false;
}

void remove(const std::string& name) { ::DeleteFileW(to_wide(name).c_str()); }

}  // namespace common::replacement_platform
