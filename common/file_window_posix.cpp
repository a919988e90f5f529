// SPDX-License-Identifier: MIT
// File windows on POSIX: mmap(2). A page of a window that lies past the
// file's end, once another program has cut it, raises SIGBUS when touched;
// touch_file_pages catches that and only that.
#include "file_window.h"

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <sys/mman.h>

namespace common {

namespace {

// Where a touch that faults goes back to; null outside touch_file_pages.
std::atomic<sigjmp_buf*> touching{nullptr};
static_assert(std::atomic<sigjmp_buf*>::is_always_lock_free, "read in a signal handler");
struct sigaction before_touching {};

extern "C" void on_bus_error(int signal, siginfo_t* info, void*)
{
    if (sigjmp_buf* back = touching.load(std::memory_order_relaxed))
        siglongjmp(*back, 1);
    // Not a touch: the signal does what it did before. A fault happens again
    // when the handler returns; a signal sent by kill(2) is raised again.
    ::sigaction(signal, &before_touching, nullptr);
    if (info->si_code <= 0)
        ::raise(signal);
}

bool catch_bus_errors()
{
    struct sigaction action {};
    action.sa_sigaction = on_bus_error;
    // SA_NODEFER: SIGBUS is not left blocked after the jump out of the handler.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGBUS, &action, &before_touching) == 0;
}

}  // namespace

char* file_window::map(std::int64_t offset, std::int64_t length)
{
    void* base = ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ | PROT_WRITE, MAP_SHARED, fd_,
                        static_cast<off_t>(offset));
    return base == MAP_FAILED ? nullptr : static_cast<char*>(base);
}

void file_window::unmap()
{
    if (base_)
        ::munmap(base_, static_cast<std::size_t>(to_ - from_));
    base_ = nullptr;
}

void mark_modified(int) {}

bool touch_file_pages(void (*work)(void*), void* context)
{
    [[maybe_unused]] static const bool caught = catch_bus_errors();
    // The signal mask is not saved: SA_NODEFER leaves it as it was.
    sigjmp_buf back;
    if (sigsetjmp(back, 0) != 0) {
        touching.store(nullptr, std::memory_order_relaxed);
        return false;
    }
    touching.store(&back, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    work(context);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    touching.store(nullptr, std::memory_order_relaxed);
    return true;
}

}  // namespace common
