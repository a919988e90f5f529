#include "mapped_file.h"

#if defined(_WIN32)

// Windows builds read through a buffer; the mapping is a POSIX speed-up.
namespace dos {
mapped_source::mapped_source(int fd) : fd_(fd) {}
mapped_source::~mapped_source() = default;
void mapped_source::unmap() {}
std::ptrdiff_t mapped_source::borrow(const char*& data)
{
    data = nullptr;
    return -1;
}
std::ptrdiff_t mapped_source::read(char*, std::size_t) { return -1; }
}  // namespace dos

#else

#include <csignal>
#include <cstring>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dos {
namespace {

// The window being read, for the SIGBUS handler. One mapping at a time, one
// thread: plain globals are enough.
volatile char* guarded_begin = nullptr;
volatile char* guarded_end = nullptr;
volatile std::sig_atomic_t pages_lost = 0;
struct sigaction previous_bus_action;
bool handler_installed = false;

void on_bus_error(int signal, siginfo_t* info, void* context)
{
    auto* address = static_cast<char*>(info->si_addr);
    if (address >= guarded_begin && address < guarded_end) {
        // The file shrank under the mapping: put a zero page in place of the
        // missing one and let the read go on; borrow() reports the loss.
        long page = ::sysconf(_SC_PAGESIZE);
        auto page_start = reinterpret_cast<std::uintptr_t>(address) & ~static_cast<std::uintptr_t>(page - 1);
        void* fixed = ::mmap(reinterpret_cast<void*>(page_start), static_cast<std::size_t>(page),
                             PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (fixed != MAP_FAILED) {
            pages_lost = 1;
            return;
        }
    }
    // Not ours: behave as if this handler were not there.
    ::sigaction(SIGBUS, &previous_bus_action, nullptr);
    if (previous_bus_action.sa_flags & SA_SIGINFO) {
        if (previous_bus_action.sa_sigaction)
            previous_bus_action.sa_sigaction(signal, info, context);
    } else if (previous_bus_action.sa_handler != SIG_DFL && previous_bus_action.sa_handler != SIG_IGN) {
        previous_bus_action.sa_handler(signal);
    }
    // Returning re-runs the faulting access, which now takes the default action.
}

void install_handler()
{
    if (handler_installed)
        return;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = on_bus_error;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    handler_installed = ::sigaction(SIGBUS, &action, &previous_bus_action) == 0;
}

std::int64_t current_size(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : -1;
}

}  // namespace

mapped_source::mapped_source(int fd) : fd_(fd)
{
    file_size_ = current_size(fd);
    install_handler();
    usable_ = file_size_ >= 0 && handler_installed;
    if (usable_ && file_size_ > 0) {
        // Some file systems cannot map at all; find out before relying on it.
        void* probe = ::mmap(nullptr, 1, PROT_READ, MAP_SHARED, fd, 0);
        usable_ = probe != MAP_FAILED;
        if (usable_)
            ::munmap(probe, 1);
    }
}

mapped_source::~mapped_source() { unmap(); }

void mapped_source::unmap()
{
    if (window_) {
        guarded_begin = guarded_end = nullptr;
        ::munmap(window_, window_length_);
        window_ = nullptr;
        window_length_ = 0;
    }
}

std::ptrdiff_t mapped_source::borrow(const char*& data)
{
    data = nullptr;
    bool lost = pages_lost != 0;
    unmap();
    if (lost) {
        pages_lost = 0;
        return -1;
    }
    if (offset_ >= file_size_) {
        // Look again: the file may have grown since it was first seen.
        std::int64_t size = current_size(fd_);
        if (size < 0)
            return -1;
        file_size_ = size;
        if (offset_ >= file_size_)
            return 0;
    }
    // Windows start on a page; only one that follows growth of the file
    // can start inside one.
    const std::int64_t page = ::sysconf(_SC_PAGESIZE);
    const std::int64_t map_start = offset_ - offset_ % page;
    const auto skip = static_cast<std::size_t>(offset_ - map_start);
    std::int64_t remaining = file_size_ - offset_;
    std::size_t length = remaining < static_cast<std::int64_t>(window_size)
                             ? static_cast<std::size_t>(remaining)
                             : window_size;
    void* window = ::mmap(nullptr, skip + length, PROT_READ, MAP_SHARED | MAP_POPULATE, fd_,
                          static_cast<off_t>(map_start));
    if (window == MAP_FAILED)
        return -1;
    ::madvise(window, skip + length, MADV_SEQUENTIAL);
    window_ = window;
    window_length_ = skip + length;
    guarded_begin = static_cast<char*>(window);
    guarded_end = guarded_begin + window_length_;
    offset_ += static_cast<std::int64_t>(length);
    data = static_cast<const char*>(window) + skip;
    return static_cast<std::ptrdiff_t>(length);
}

std::ptrdiff_t mapped_source::read(char*, std::size_t)
{
    return -1;  // a mapped source is read through borrow() only
}

}  // namespace dos

#endif
