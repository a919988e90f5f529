// Byte sources and sinks on operating-system file descriptors, opened in
// binary mode: the DOS text rules are applied above this layer, never by the
// C library.
#pragma once

#include "byte_stream.h"

#include <cstdint>

namespace dos {

// Owns a descriptor and closes it on destruction unless close() was called.
class file_descriptor {
public:
    file_descriptor() = default;
    explicit file_descriptor(int fd) : fd_(fd) {}
    file_descriptor(const file_descriptor&) = delete;
    file_descriptor& operator=(const file_descriptor&) = delete;
    file_descriptor(file_descriptor&& other) noexcept : fd_(other.release()) {}
    file_descriptor& operator=(file_descriptor&& other) noexcept;
    ~file_descriptor();

    bool is_open() const { return fd_ >= 0; }
    int get() const { return fd_; }
    int release();
    // Returns false when the system reports an error on closing (a lost write).
    bool close();

private:
    int fd_ = -1;
};

enum class open_mode { read, write_truncate, read_write_existing };

// Opens `path` in binary mode; an invalid descriptor on failure.
file_descriptor open_file(const char* path, open_mode mode);

bool is_directory(int fd);
bool is_regular_file(int fd);
bool is_regular_file(const char* path);  // follows symbolic links
bool is_terminal(int fd);
// True when both name the same file on the same device.
bool same_file(int fd, const char* path);

class fd_source final : public byte_source {
public:
    explicit fd_source(int fd) : fd_(fd) {}
    std::ptrdiff_t read(char* buffer, std::size_t size) override;

private:
    int fd_;
};

class fd_sink final : public byte_sink {
public:
    explicit fd_sink(int fd) : fd_(fd) {}
    bool write(const char* bytes, std::size_t size) override;

private:
    int fd_;
};

// Writes `size` bytes at `offset` without moving the sequential read position.
bool write_at(int fd, std::int64_t offset, const char* bytes, std::size_t size);

}  // namespace dos
