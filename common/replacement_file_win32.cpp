// SPDX-License-Identifier: MIT
// Replacing a file on Windows: MoveFileEx replaces the target in one step.
// The new file has the access rights the directory gives it, not the old
// file's: ReplaceFile would keep those, but one of its failures leaves the
// old file gone and the new one under its temporary name. Names go to the
// system in UTF-16.
#include "replacement_file.h"

#include "wide_text.h"

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

namespace common::replacement_platform {

namespace {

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

}  // namespace

bool resolve_target(const std::string& target, std::string& file)
{
    file = target;
    const std::wstring name = to_wide(target);
    struct _stat64 st;
    if (::_wstat64(name.c_str(), &st) == 0 && (st.st_mode & _S_IFMT) != _S_IFREG)
        return false;  // a directory, or a device such as NUL
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return true;
    // A symbolic link: the system follows it to the file it ends in. One
    // that ends in no file is not followed here.
    HANDLE linked = ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (linked == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool found = ::GetFileInformationByHandle(linked, &info) &&
                       !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && final_name(linked, file);
    ::CloseHandle(linked);
    return found;
}

unsigned process_number() { return static_cast<unsigned>(::GetCurrentProcessId()); }

int create_new(const std::string& name, const std::string&, bool& existed)
{
    const std::wstring wide = to_wide(name);
    HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    existed = file == INVALID_HANDLE_VALUE &&
              (::GetLastError() == ERROR_FILE_EXISTS || ::GetLastError() == ERROR_ALREADY_EXISTS);
    int fd = -1;
    if (file != INVALID_HANDLE_VALUE) {
        fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
        if (fd < 0) {
            ::CloseHandle(file);
            ::DeleteFileW(wide.c_str());
        }
    }
    return fd;
}

bool flush_to_disk(int fd) { return ::_commit(fd) == 0; }

bool rename_over(const std::string& from, const std::string& to)
{
    return ::MoveFileExW(to_wide(from).c_str(), to_wide(to).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void remove(const std::string& name) { ::DeleteFileW(to_wide(name).c_str()); }

}  // namespace common::replacement_platform
