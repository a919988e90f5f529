// SPDX-License-Identifier: MIT
// Replacing a file on POSIX: rename() over the target is atomic.
#include "replacement_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common::replacement_platform {

bool exists_but_is_not_regular(const char* path)
{
    struct stat st;
    return ::stat(path, &st) == 0 && !S_ISREG(st.st_mode);
}

int process_number() { return static_cast<int>(::getpid()); }

int create_new(const std::string& name, bool& existed)
{
    int fd;
    do
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    while (fd < 0 && errno == EINTR);
    existed = fd < 0 && errno == EEXIST;
    return fd;
}

bool flush_to_disk(int fd)
{
    int synced;
    do
        synced = ::fsync(fd);
    while (synced != 0 && errno == EINTR);
    return synced == 0;
}

bool rename_over(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

void remove(const std::string& name) { ::unlink(name.c_str()); }

}  // namespace common::replacement_platform
