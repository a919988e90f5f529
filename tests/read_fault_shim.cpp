// SPDX-License-Identifier: MIT
// Preloaded into a program under test, this wraps read() to play a failing
// disk or another program at work on the same file, deterministically:
//   READ_FAULT_FILE         the end of the path of the file concerned
//   READ_FAULT_MODE         "eio": every read from byte READ_FAULT_AFTER on fails
//                           "truncate": once READ_FAULT_AFTER bytes are read, the
//                           file is cut to READ_FAULT_TRUNCATE_TO bytes
//   READ_FAULT_AFTER, READ_FAULT_TRUNCATE_TO
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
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
bool truncated = false;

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
    if (mode && std::strcmp(mode, "truncate") == 0 && !truncated && bytes_read >= after) {
        truncated = true;
        if (::truncate(path.c_str(), static_cast<off_t>(number("READ_FAULT_TRUNCATE_TO"))) != 0)
            std::abort();
    }
    return n;
}
