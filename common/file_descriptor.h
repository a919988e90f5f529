// SPDX-License-Identifier: MIT
// The thin file layer: operating-system descriptors opened in binary mode,
// and byte sources and sinks on them. The DOS text rules are applied above
// this layer, never by the C library.
// Only sizefix, which repairs files in place, uses the locks, file stamps
// and still_named; write_at only the benchmark's floor of sizefix's writes.
#pragma once

#include "byte_stream.h"

#include <cstdint>
#include <string_view>

namespace common {

// Owns a descriptor and closes it on destruction unless close() was called.
class file_descriptor {
public:
    file_descriptor() = default;
    explicit file_descriptor(int fd) : fd_(fd) {}
    file_descriptor(const file_descriptor&) = delete;
    file_descriptor& operator=(const file_descriptor&) = delete;
    file_descriptor(file_descriptor&& other) noexcept : fd_(other.release()) {}
    file_descriptor& operator=(file_descriptor&& other) noexcept
    {
        if (this != &other) {
            close();
            fd_ = other.release();
        }
        return *this;
    }
    ~file_descriptor() { close(); }

    bool is_open() const { return fd_ >= 0; }
    int get() const { return fd_; }
    int release()
    {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Returns false when the system reports an error on closing (a lost write).
    bool close();

private:
    int fd_ = -1;
};

enum class open_mode {
    read_stream,         // anything that can be read but a directory: a FIFO too
    read_regular,        // regular files only
    read_write_regular,  // regular files only, existing, neither created nor emptied
    write_keep,          // created if missing, never emptied (see empty_file)
};

// Opens `path` in binary mode; an invalid descriptor on failure, and for a
// file of a kind the mode does not take, with the reason in errno (EISDIR
// for a directory, EINVAL for another kind). For the regular-only modes a
// device or FIFO is not even opened, so naming one cannot hang or disturb it.
file_descriptor open_file(const char* path, open_mode mode);

// Empties a regular file opened for writing; other kinds have nothing to
// empty. False when the system refuses.
bool empty_file(int fd);

bool is_terminal(int fd);
// True when both name the same file on the same device.
bool same_file(int fd, const char* path);
// Whether `path` still leads to the file open as `fd`: while it is open,
// another program may rename a new file over it, or remove it.
bool still_named(int fd, const char* path);

// Takes an advisory lock on the whole file, however it grows, without
// waiting: shared for reading, exclusive for writing, held until the file is
// closed; on POSIX systems of both kinds, flock(2) and fcntl(2). False only
// when another program holds a lock that conflicts; where the system or the
// file system has no locks, true without one.
bool lock_whole_file(int fd, bool for_writing);

// What tells that a file was changed: its size and modification time.
struct file_stamp {
    std::int64_t size = -1;     // -1 when the system cannot tell
    std::int64_t modified = 0;  // in the system's own units
    bool operator==(const file_stamp&) const = default;
};
file_stamp stamp_of(int fd);

// The directory part of a path: everything up to and including its last
// separator ('/' on POSIX; '\', '/' and a drive's ':' on Windows).
std::size_t directory_part_length(std::string_view path);

// Each keeps why its first read or write failed, for the message that
// reports it.
class fd_source final : public byte_source {
public:
    explicit fd_source(int fd);
    std::ptrdiff_t read(char* buffer, std::size_t size) override;
    bool still_has(std::int64_t end) override;
    // The errno value of a read that failed, or 0.
    int error() const { return error_; }
    // A read found the file shorter than what had been read of it.
    bool shortened() const { return shortened_; }

private:
    std::ptrdiff_t failed(int error);
    int fd_;
    bool regular_;             // only a regular file can shrink under us
    std::int64_t offset_ = 0;  // bytes read so far
    int error_ = 0;
    bool shortened_ = false;
};

class fd_sink final : public byte_sink {
public:
    explicit fd_sink(int fd) : fd_(fd) {}
    bool write(const char* bytes, std::size_t size) override;
    // The errno value of a write that failed (ENOSPC for one that wrote
    // nothing), or 0.
    int error() const { return error_; }

private:
    int fd_;
    int error_ = 0;
};

// Writes `size` bytes at `offset` without moving the sequential read position.
bool write_at(int fd, std::int64_t offset, const char* bytes, std::size_t size);

}  // namespace common
