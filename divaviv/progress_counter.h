// SPDX-License-Identifier: MIT
// The "Zeilen: N\r" counter, rewritten in place on one console line.
//
// Into a file or a pipe every count is written, through the buffered
// console. On a terminal, where each count only overwrites the one before,
// the count is shown about ten times a second and once more at the end:
// what the operator sees is the same, without pushing megabytes of counts
// through the terminal for a long list.
#pragma once

#include "text_writer.h"

#include <chrono>
#include <cstdint>

namespace divaviv {

class progress_counter {
public:
    using clock = std::chrono::steady_clock;
    static constexpr auto terminal_interval = std::chrono::milliseconds(100);

    progress_counter(common::text_writer& console, bool console_is_terminal,
                     clock::time_point (*now)() = &clock::now)
        : console_(console), terminal_(console_is_terminal), now_(now), last_shown_(now())
    {
    }

    void count_line();
    // Shows the last count if the terminal has not seen it yet.
    void finish();
    std::uint16_t count() const { return count_; }

private:
    void show();

    common::text_writer& console_;
    bool terminal_;
    clock::time_point (*now_)();
    std::uint16_t count_ = 0;  // wraps to 0 after 65535, as the count always has
    bool shown_ = true;        // the console holds the current count
    unsigned since_clock_check_ = 0;
    clock::time_point last_shown_;
};

}  // namespace divaviv
