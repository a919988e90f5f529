/*
 * Opens, inspects, reads and writes files through plain descriptors, with _WIN32 choosing between
 * POSIX calls and the Windows C runtime. open_file hands its result to a file_descriptor, which
 * closes it when destroyed or assigned over; the queries, fd_source and fd_sink take the bare
 * number and leave closing to its owner. Writes carry on after a partial write until all bytes are
 * out or a call fails. write_at can be mixed with sequential reading on one descriptor: pwrite
 * does not move the position, and the Windows half seeks back to it.
 */
#include "file_descriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#if defined(_WIN32)
#include <climits>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace dos {

file_descriptor& file_descriptor::operator=(file_descriptor&& other) noexcept
{
    // Without this test, assigning an object to itself would close its own descriptor and leave it
    // empty.
    if (this != &other) {
        // The result is dropped here, so a caller who must learn of a lost write calls close()
        // before assigning.
        close();
        fd_ = other.release();
    }
    return *this;
}

file_descriptor::~file_descriptor() { close(); }

int file_descriptor::release()
{
    int fd = fd_;
    // With -1 stored, a later close() or the destructor does nothing; whoever called release()
    // must now close the number.
    fd_ = -1;
    return fd;
}

#if !defined(_WIN32)

bool file_descriptor::close()
{
    if (fd_ < 0)
        return true;
    // Cleared before the system call, so the destructor cannot close the same number again after a
    // failure.
    int fd = release();
    // Retrying after EINTR could close a descriptor another thread just got;
    // the descriptor is released either way.
    return ::close(fd) == 0 || errno == EINTR;
}

file_descriptor open_file(const char* path, open_mode mode)
{
    // O_CLOEXEC keeps the descriptor out of programs started with exec; O_NOCTTY keeps a terminal
    // opened by name from becoming the controlling one.
    int flags = O_CLOEXEC | O_NOCTTY;
    switch (mode) {
    case open_mode::read:
        flags |= O_RDONLY;
        break;
    case open_mode::write_truncate:
        flags |= O_WRONLY | O_CREAT | O_TRUNC;
        break;
    case open_mode::read_write_existing:
        // Non-blocking so that naming a FIFO cannot hang the run before the
        // caller sees that it is not a regular file.
        flags |= O_RDWR | O_NONBLOCK;
        break;
    }
    // The permission bits matter only when O_CREAT makes a new file, and the umask narrows them.
    // An open interrupted by a signal is repeated.
    int fd;
    do
        fd = ::open(path, flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd >= 0 && mode == open_mode::read_write_existing) {
        // The other status flags are read first and kept; only O_NONBLOCK is taken out, so later
        // reads and writes wait as usual.
        int old = ::fcntl(fd, F_GETFL);
        if (old >= 0)
            ::fcntl(fd, F_SETFL, old & ~O_NONBLOCK);
    }
    // A failed open arrives here as -1, which is_open() reports as false.
    return file_descriptor(fd);
}

bool is_directory(int fd)
{
    struct stat st;
    // A failed fstat also gives false, so false does not prove that it is something else.
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_regular_file(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

bool is_regular_file(const char* path)
{
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts as one.
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool is_terminal(int fd) { return ::isatty(fd) == 1; }

bool same_file(int fd, const char* path)
{
    struct stat a, b;
    // Inode numbers repeat between file systems, so the device must match too. Hard links and
    // symbolic links to the open file compare as the same.
    return ::fstat(fd, &a) == 0 && ::stat(path, &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

std::ptrdiff_t fd_source::read(char* buffer, std::size_t size)
{
    for (;;) {
        ssize_t n = ::read(fd_, buffer, size);
        if (n >= 0)
            return n;
        // A signal that arrives before any byte was read is no error: the read is repeated. Short
        // counts go to the caller as they are.
        if (errno != EINTR)
            return -1;
    }
}

bool fd_sink::write(const char* bytes, std::size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd_, bytes, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write of nothing counts as failure; going on could loop for ever.
        if (n == 0)
            return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool write_at(int fd, std::int64_t offset, const char* bytes, std::size_t size)
{
    while (size > 0) {
        ssize_t n = ::pwrite(fd, bytes, size, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
        // The offset moves with the bytes: if 4 of 10 bytes go out at 100, the next round writes 6
        // at 104.
        offset += n;
    }
    return true;
}

#else  // Windows: the C runtime's descriptors, always in binary mode.

bool file_descriptor::close()
{
    if (fd_ < 0)
        return true;
    return ::_close(release()) == 0;
}

file_descriptor open_file(const char* path, open_mode mode)
{
    int flags = _O_BINARY | _O_NOINHERIT;
    switch (mode) {
    case open_mode::read:
        flags |= _O_RDONLY;
        break;
    case open_mode::write_truncate:
        flags |= _O_WRONLY | _O_CREAT | _O_TRUNC;
        break;
    case open_mode::read_write_existing:
        flags |= _O_RDWR;
        break;
    }
    return file_descriptor(::_open(path, flags, _S_IREAD | _S_IWRITE));
}

namespace {

bool has_type(int fd, unsigned type)
{
    struct _stat64 st;
    // The type is a field of several bits, so it is masked and compared whole.
    return ::_fstat64(fd, &st) == 0 && (st.st_mode & _S_IFMT) == type;
}

}  // namespace

bool is_directory(int fd) { return has_type(fd, _S_IFDIR); }

bool is_regular_file(int fd) { return has_type(fd, _S_IFREG); }

bool is_regular_file(const char* path)
{
    struct _stat64 st;
    return ::_stat64(path, &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFREG;
}

bool is_terminal(int fd) { return ::_isatty(fd) != 0; }

bool same_file(int fd, const char* path)
{
    // Access 0 asks for attributes only, and full sharing avoids conflicts with other openers.
    // FILE_FLAG_BACKUP_SEMANTICS lets the call open directories as well.
    HANDLE other = ::CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (other == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION a, b;
    bool same = ::GetFileInformationByHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)), &a) &&
                ::GetFileInformationByHandle(other, &b) &&
                a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
                a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
    ::CloseHandle(other);
    return same;
}

std::ptrdiff_t fd_source::read(char* buffer, std::size_t size)
{
    // _read returns an int, so a larger request is cut to INT_MAX and the caller gets a short
    // count.
    unsigned count = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
    return ::_read(fd_, buffer, count);
}

bool fd_sink::write(const char* bytes, std::size_t size)
{
    while (size > 0) {
        unsigned count = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
        int n = ::_write(fd_, bytes, count);
        if (n <= 0)
            return false;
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
    // Both seeks must succeed before anything is written.
    if (reading_at < 0 || ::_lseeki64(fd, offset, SEEK_SET) != offset)
        return false;
    fd_sink sink(fd);
    bool written = sink.write(bytes, size);
    // The seek back comes first in the expression, so it runs even when the write failed.
    return ::_lseeki64(fd, reading_at, SEEK_SET) == reading_at && written;
}

#endif

}  // namespace dos
