// SPDX-License-Identifier: MIT
// Replacing a file on Windows: MoveFileEx replaces the target in one step.
#include "replacement_file.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

namespace common::replacement_platform {

bool exists_but_is_not_regular(const char* path)
{
    struct _stat64 st;
    return ::_stat64(path, &st) == 0 && (st.st_mode & _S_IFMT) != _S_IFREG;
}

int process_number() { return ::_getpid(); }

int create_new(const std::string& name, bool& existed)
{
    int fd = ::_open(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    existed = fd < 0 && errno == EEXIST;
    return fd;
}

bool flush_to_disk(int fd) { return ::_commit(fd) == 0; }

bool rename_over(const std::string& from, const std::string& to)
{
    return ::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void remove(const std::string& name) { ::DeleteFileA(name.c_str()); }

}  // namespace common::replacement_platform
