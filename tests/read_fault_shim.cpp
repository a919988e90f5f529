// SPDX-License-Identifier: MIT
// Preloaded into a program under test, this wraps read() to play a failing
// disk or another program at work on the same file, deterministically:
//   READ_FAULT_FILE         the end of the path of the file concerned
//   READ_FAULT_MODE         "eio": every read from byte READ_FAULT_AFTER on fails
//                           "truncate": once READ_FAULT_AFTER bytes are read, the
//                           file is cut to READ_FAULT_TRUNCATE_TO bytes
//                           "rewrite": once READ_FAULT_AFTER bytes are read, the
//                           file is emptied and the bytes of the file READ_FAULT_DATA
//                           written into it in one write, as an editor saves
//                           "append": the same, appended in one write
//                           "signal": once READ_FAULT_AFTER bytes are read, signal
//                           READ_FAULT_SIGNAL is raised
//   READ_FAULT_AFTER, READ_FAULT_TRUNCATE_TO
// It wraps mmap() too, to stop a program in the middle of writing a field
// through a window mapped onto the file:
//   WRITE_FAULT_SIGNAL      while window number WRITE_FAULT_ON (from 1) of the
//                           file is mapped, this signal is raised
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace {

using read_function = ssize_t (*)(int, void*, size_t);

std::size_t number(const char* name)
{
    const char* text = std::getenv(name);
    return text ? std::strtoull(text, nullptr, 10) : 0;
}

// The path behind `fd` when it ends with READ_FAULT_FILE, else empty.
std::string concerned_path(int fd)
{
    const char* wanted = std::getenv("READ_FAULT_FILE");
    char path[4096];
    ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
    if (!wanted || n <= 0)
        return {};
    std::string found(path, static_cast<std::size_t>(n));
    std::size_t length = std::strlen(wanted);
    return found.size() >= length && found.compare(found.size() - length, length, wanted) == 0 ? found : "";
}

std::size_t bytes_read = 0;
bool acted = false;

// Empties the file first for "rewrite"; the new bytes go in with one write.
void write_data_into(const std::string& path, bool append, read_function real_read)
{
    int data = ::open(std::getenv("READ_FAULT_DATA"), O_RDONLY);
    std::string bytes;
    char piece[65536];
    for (ssize_t n; data >= 0 && (n = real_read(data, piece, sizeof piece)) > 0;)
        bytes.append(piece, static_cast<std::size_t>(n));
    int fd = ::open(path.c_str(), O_WRONLY | (append ? O_APPEND : O_TRUNC));
    if (data < 0 || fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    ::close(fd);
    ::close(data);
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t size)
{
    static auto real_read = reinterpret_cast<read_function>(::dlsym(RTLD_NEXT, "read"));
    std::string path = concerned_path(fd);
    if (path.empty())
        return real_read(fd, buffer, size);
    const char* mode = std::getenv("READ_FAULT_MODE");
    const std::size_t after = number("READ_FAULT_AFTER");
    if (mode && std::strcmp(mode, "eio") == 0) {
        if (bytes_read >= after) {
            errno = EIO;
            return -1;
        }
        size = std::min(size, after - bytes_read);
    }
    ssize_t n = real_read(fd, buffer, size);
    if (n > 0)
        bytes_read += static_cast<std::size_t>(n);
    if (mode && !acted && bytes_read >= after) {
        if (std::strcmp(mode, "truncate") == 0) {
            acted = true;
            if (::truncate(path.c_str(), static_cast<off_t>(number("READ_FAULT_TRUNCATE_TO"))) != 0)
                std::abort();
        } else if (std::strcmp(mode, "rewrite") == 0 || std::strcmp(mode, "append") == 0) {
            acted = true;
            write_data_into(path, mode[0] == 'a', real_read);
        } else if (std::strcmp(mode, "signal") == 0) {
            acted = true;
            std::raise(static_cast<int>(number("READ_FAULT_SIGNAL")));
        }
    }
    return n;
}

namespace {

using mmap_function = void* (*)(void*, size_t, int, int, int, off_t);

std::size_t windows_seen = 0;

void* mapped_with_signal(mmap_function real_mmap, void* address, size_t length, int protection, int flags, int fd,
                         off_t offset)
{
    void* mapped = real_mmap(address, length, protection, flags, fd, offset);
    const std::size_t signal = number("WRITE_FAULT_SIGNAL");
    if (signal != 0 && fd >= 0 && !concerned_path(fd).empty() && ++windows_seen == number("WRITE_FAULT_ON"))
        std::raise(static_cast<int>(signal));
    return mapped;
}

}  // namespace

extern "C" void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset)
{
    static auto real_mmap = reinterpret_cast<mmap_function>(::dlsym(RTLD_NEXT, "mmap"));
    return mapped_with_signal(real_mmap, address, length, protection, flags, fd, offset);
}

extern "C" void* mmap64(void* address, size_t length, int protection, int flags, int fd, off_t offset)
{
    static auto real_mmap = reinterpret_cast<mmap_function>(::dlsym(RTLD_NEXT, "mmap64"));
    return mapped_with_signal(real_mmap, address, length, protection, flags, fd, offset);
}
