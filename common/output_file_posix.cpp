// SPDX-License-Identifier: MIT
// Outputs written straight on POSIX.
#include "output_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common {

file_descriptor open_straight(const std::string& name)
{
    // At the end: a file that a shell opened with '>>' and that /dev/stdout
    // leads to keeps what it held; to a device or FIFO it makes no
    // difference. Without O_NONBLOCK, as a shell opens it, a FIFO waits for
    // its reader.
    int fd;
    do
        fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    // The regular file that standard output or error has open (`> run.log`,
    // then /dev/stdout): a copy of that descriptor, sharing its offset, so
    // that the console's lines written later follow the product, not land
    // over it from an offset of their own.
    struct stat opened, standard;
    if (fd >= 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode))
        for (int own : {1, 2})
            if (::fstat(own, &standard) == 0 && standard.st_dev == opened.st_dev && standard.st_ino == opened.st_ino) {
                ::close(fd);
                return file_descriptor(::fcntl(own, F_DUPFD_CLOEXEC, 3));
            }
    return file_descriptor(fd);
}

file_descriptor duplicate_standard_output() { return file_descriptor(::fcntl(1, F_DUPFD_CLOEXEC, 3)); }

bool entry_exists(const std::string& name)
{
    struct stat st;
    return ::lstat(name.c_str(), &st) == 0;
}

bool device_names_keep_their_case() { return true; }

}  // namespace common
