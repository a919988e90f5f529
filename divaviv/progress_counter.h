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

#include <charconv>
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

    void count_line()
    {
        advance();
        if (!terminal_)
            show();
        else
            count_on_terminal();
    }
    // Shows the last count if the terminal has not seen it yet.
    void finish();

private:
    static constexpr std::size_t digits_at = 8;  // after "Zeilen: "

    void advance()
    {
        ++count_;
        char* digits_end = std::to_chars(text_ + digits_at, text_ + sizeof text_, count_).ptr;
        *digits_end = '\r';
        digits_ = static_cast<std::size_t>(digits_end - (text_ + digits_at));
    }
    void show()
    {
        console_.put_plain(std::string_view(text_, digits_at + digits_ + 1));
        shown_ = true;
    }
    void count_on_terminal();

    common::text_writer& console_;
    bool terminal_;
    clock::time_point (*now_)();
    std::uint16_t count_ = 0;  // wraps to 0 after 65535, as the count always has
    char text_[16] = "Zeilen: 0\r";
    std::size_t digits_ = 1;
    bool shown_ = true;  // the console holds the current count
    unsigned since_clock_check_ = 0;
    clock::time_point last_shown_;
};

}  // namespace divaviv
