// SPDX-License-Identifier: MIT
// The file layer on POSIX.
#include "file_descriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common {

bool file_descriptor::close()
{
    if (fd_ < 0)
        return true;
    int fd = release();
    // Retrying after EINTR could close a descriptor another thread just got;
    // the descriptor is released either way.
    return ::close(fd) == 0 || errno == EINTR;
}

file_descriptor open_file(const char* path, open_mode mode)
{
    int flags = O_CLOEXEC | O_NOCTTY;
    bool regular_only = false;
    switch (mode) {
    case open_mode::read_stream:
        flags |= O_RDONLY;
        break;
    case open_mode::read_regular:
        flags |= O_RDONLY | O_NONBLOCK;
        regular_only = true;
        break;
    case open_mode::read_write_regular:
        flags |= O_RDWR | O_NONBLOCK;
        regular_only = true;
        break;
    case open_mode::write_keep:
        flags |= O_WRONLY | O_CREAT;
        break;
    }
    // The reason for a file of the wrong kind, set after the descriptor
    // is closed, which could change errno.
    auto wrong_kind = [](const struct stat& st) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return file_descriptor();
    };
    struct stat st;
    if (regular_only && ::stat(path, &st) != 0)
        return {};
    if (regular_only && !S_ISREG(st.st_mode))
        return wrong_kind(st);
    int fd;
    do
        fd = ::open(path, flags, 0666);
    while (fd < 0 && errno == EINTR);
    file_descriptor file(fd);
    if (!file.is_open() || ::fstat(fd, &st) != 0)
        return {};
    // Checked again on what was opened: the name may have changed meanwhile.
    if (regular_only ? !S_ISREG(st.st_mode) : S_ISDIR(st.st_mode)) {
        file.close();
        return wrong_kind(st);
    }
    if (regular_only) {
        // Non-blocking only so that a FIFO put in its place could not hang the open.
        int old = ::fcntl(fd, F_GETFL);
        if (old < 0 || ::fcntl(fd, F_SETFL, old & ~O_NONBLOCK) != 0)
            return {};
    }
    return file;
}

bool empty_file(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    return !S_ISREG(st.st_mode) || ::ftruncate(fd, 0) == 0;
}

bool is_terminal(int fd) { return ::isatty(fd) == 1; }

bool same_file(int fd, const char* path)
{
    struct stat a, b;
    return ::fstat(fd, &a) == 0 && ::stat(path, &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

bool still_named(int fd, const char* path) { return same_file(fd, path); }

bool lock_whole_file(int fd, bool for_writing)
{
    // Programs lock a file with flock(2) or with fcntl(2), and on Linux the
    // two kinds do not see each other: both are taken.
    if (::flock(fd, (for_writing ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return false;
    struct flock lock {};
    lock.l_type = static_cast<short>(for_writing ? F_WRLCK : F_RDLCK);
    lock.l_whence = SEEK_SET;  // from 0, length 0: the whole file
    // A lock of the open file description is not dropped when the process
    // closes some other descriptor of the same file, as an fcntl lock is.
#ifdef F_OFD_SETLK
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return true;
    if (errno == EACCES || errno == EAGAIN)
        return false;
#endif
    return ::fcntl(fd, F_SETLK, &lock) == 0 || (errno != EACCES && errno != EAGAIN);
}

file_stamp stamp_of(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return {};
    return {static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

std::size_t directory_part_length(std::string_view path)
{
    std::size_t last = path.find_last_of('/');
    return last == std::string_view::npos ? 0 : last + 1;
}

namespace {

// The size of a regular file, or -1.
std::int64_t regular_size(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : -1;
}

}  // namespace

fd_source::fd_source(int fd) : fd_(fd), regular_(regular_size(fd) >= 0) {}

std::ptrdiff_t fd_source::read(char* buffer, std::size_t size)
{
    for (;;) {
        ssize_t n = ::read(fd_, buffer, size);
        if (n > 0) {
            offset_ += n;
            return n;
        }
        if (n == 0)
            // Reading past a new, earlier end also gives 0: only the size tells.
            return still_has(offset_) ? 0 : failed(0);
        if (errno != EINTR)
            return failed(errno);
    }
}

std::ptrdiff_t fd_source::failed(int error)
{
    if (error_ == 0 && !shortened_) {
        error_ = error;
        shortened_ = error == 0;
    }
    return -1;
}

bool fd_source::still_has(std::int64_t end) { return !regular_ || regular_size(fd_) >= end; }

namespace {

// Hands the bytes to `write_some` (which writes part of them, `done` bytes
// in) until all are written; false on an error or a write of nothing.
template <class Write>
bool write_all(const char* bytes, std::size_t size, Write write_some)
{
    for (std::size_t done = 0; done < size;) {
        ssize_t n = write_some(bytes + done, size - done, done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool fd_sink::write(const char* bytes, std::size_t size)
{
    errno = 0;  // a write of nothing sets none
    if (write_all(bytes, size, [this](const char* part, std::size_t length, std::size_t) {
            return ::write(fd_, part, length);
        }))
        return true;
    if (error_ == 0)
        error_ = errno != 0 ? errno : ENOSPC;
    return false;
}

bool write_at(int fd, std::int64_t offset, const char* bytes, std::size_t size)
{
    return write_all(bytes, size, [fd, offset](const char* part, std::size_t length, std::size_t done) {
        return ::pwrite(fd, part, length, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    });
}

}  // namespace common
