// SPDX-License-Identifier: MIT
// Replacing a file on POSIX: rename() over the target is atomic.
#include "replacement_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common {

replacement_file::replacement_file(const char* target) : target_(target)
{
    struct stat st;
    if (::stat(target, &st) == 0 && !S_ISREG(st.st_mode))
        return;
    const std::size_t directory = directory_part_length(target_);
    // Hidden, and named after the process, so that two runs do not meet.
    const std::string base = target_.substr(0, directory) + '.' + target_.substr(directory) + '.' +
                             std::to_string(::getpid()) + '.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = base + std::to_string(attempt) + ".tmp";
        int fd;
        do
            fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        while (fd < 0 && errno == EINTR);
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
    ::unlink(temporary_.c_str());
}

bool replacement_file::commit()
{
    if (!file_.is_open())
        return false;
    // A full disk may show only here, and a rename of bytes not yet on disk
    // could leave an empty file after a crash.
    int synced;
    do
        synced = ::fsync(file_.get());
    while (synced != 0 && errno == EINTR);
    if (synced != 0 || !file_.close() || std::rename(temporary_.c_str(), target_.c_str()) != 0)
        return false;
    committed_ = true;
    return true;
}

}  // namespace common
