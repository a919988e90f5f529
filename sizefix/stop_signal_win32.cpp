// SPDX-License-Identifier: MIT
#include "stop_signal.h"

#include <csignal>
#include <windows.h>

namespace sizefix {

namespace {

std::atomic<int> first_signal{0};

// Runs on a thread of its own; the program goes on until it looks at the flag.
BOOL WINAPI note_stop_event(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    int none = 0;
    first_signal.compare_exchange_strong(none, event == CTRL_C_EVENT ? SIGINT : SIGBREAK);
    return TRUE;
}

}  // namespace

void catch_stop_signals() { ::SetConsoleCtrlHandler(note_stop_event, TRUE); }

const std::atomic<int>& stop_signal() { return first_signal; }

}  // namespace sizefix
