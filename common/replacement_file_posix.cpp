// SPDX-License-Identifier: MIT
// Replacing a file on POSIX: rename() over the target is atomic.
#include "replacement_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common::replacement_platform {

bool resolve_target(const std::string& target, std::string& file)
{
    file = target;
    // As many links as the system itself follows in a path before ELOOP.
    for (int links = 0; links < 40; ++links) {
        struct stat st;
        if (::lstat(file.c_str(), &st) != 0)
            return errno == ENOENT;  // a new file, or where a dangling link points
        if (!S_ISLNK(st.st_mode))
            return S_ISREG(st.st_mode);
        char link[PATH_MAX];
        ssize_t length = ::readlink(file.c_str(), link, sizeof link);
        if (length <= 0 || static_cast<std::size_t>(length) == sizeof link)
            return false;
        // A relative link is read from the directory the link is in.
        std::string next(link, static_cast<std::size_t>(length));
        file = next[0] == '/' ? next : file.substr(0, directory_part_length(file)) + next;
    }
    return false;
}

unsigned process_number() { return static_cast<unsigned>(::getpid()); }

int create_new(const std::string& name, const std::string& replacing, bool& existed)
{
    struct stat old;
    const bool has_old = ::stat(replacing.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // Only the owner's permissions at first: no one else can open the file
    // before it has the old one's group and permissions.
    const mode_t first_mode = has_old ? old.st_mode & 0700 : 0666;
    int fd;
    do
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, first_mode);
    while (fd < 0 && errno == EINTR);
    existed = fd < 0 && errno == EEXIST;
    if (fd < 0 || !has_old)
        return fd;
    // Failures are let be: only a group its owner belongs to can be given
    // to a file, and some file systems (FAT) keep no permissions at all.
    // The set-ID bits are not carried over to a file of a new owner.
    struct stat now;
    [[maybe_unused]] const bool group_kept =
        ::fstat(fd, &now) == 0 && (now.st_gid == old.st_gid || ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0);
    [[maybe_unused]] const bool mode_kept = ::fchmod(fd, old.st_mode & 0777) == 0;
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
