// SPDX-License-Identifier: MIT
// The signals that ask a program to stop (SIGINT, SIGTERM and SIGHUP; on
// Windows Ctrl-C and Ctrl-Break) only set a flag once caught, so that a
// repair ends between two writes and never inside one.
#pragma once

#include <atomic>

namespace sizefix {

// From here on. On POSIX a signal that was ignored when the program started
// stays ignored, as one started in the background or under nohup expects.
void catch_stop_signals();

// The number of the first stop signal that came, 0 while none has.
const std::atomic<int>& stop_signal();

}  // namespace sizefix
