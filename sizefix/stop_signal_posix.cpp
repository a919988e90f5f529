// SPDX-License-Identifier: MIT
#include "stop_signal.h"

#include <csignal>

namespace sizefix {

namespace {

std::atomic<int> first_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

extern "C" void note_stop_signal(int signal)
{
    int none = 0;
    // The exchange succeeds only while the flag is still 0, so a SIGTERM after a SIGINT leaves the
    // SIGINT number in place.
    first_signal.compare_exchange_strong(none, signal);
}

}  // namespace

void catch_stop_signals()
{
    struct sigaction action {};
    action.sa_handler = note_stop_signal;
    // Lets an interrupted read or write resume where the system can restart it, rather than fail
    // with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
            ::sigaction(signal, &action, nullptr);
    }
}

const std::atomic<int>& stop_signal() { return first_signal; }

}  // namespace sizefix
