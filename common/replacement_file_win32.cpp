// SPDX-License-Identifier: MIT
// Replacing a file on Windows: MoveFileEx replaces the target in one step.
#include "replacement_file.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

namespace common {

replacement_file::replacement_file(const char* target) : target_(target)
{
    struct _stat64 st;
    if (::_stat64(target, &st) == 0 && (st.st_mode & _S_IFMT) != _S_IFREG)
        return;
    const std::size_t directory = directory_part_length(target_);
    const std::string base = target_.substr(0, directory) + '.' + target_.substr(directory) + '.' +
                             std::to_string(::_getpid()) + '.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = base + std::to_string(attempt) + ".tmp";
        int fd = ::_open(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                         _S_IREAD | _S_IWRITE);
        if (fd >= 0) {
            file_ = file_descriptor(fd);
            temporary_ = std::move(name);
            return;
        }
        if (errno != EEXIST)
            return;
    }
}

replacement_file::~replacement_file()
{
    if (committed_ || temporary_.empty())
        return;
    file_.close();
    ::DeleteFileA(temporary_.c_str());
}

bool replacement_file::commit()
{
    if (!file_.is_open())
        return false;
    if (::_commit(file_.get()) != 0 || !file_.close() ||
        !::MoveFileExA(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return false;
    committed_ = true;
    return true;
}

}  // namespace common
