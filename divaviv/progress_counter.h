// The "Zeilen: N\r" counter, rewritten in place on one console line. It goes
// through the buffered console; on a terminal it is flushed at most about ten
// times a second so the count visibly moves without a write per line.
#pragma once

#include "text_writer.h"

#include <chrono>
#include <cstdint>

namespace divaviv {

class progress_counter {
public:
    progress_counter(dos::text_writer& console, bool console_is_terminal)
        : console_(console), terminal_(console_is_terminal)
    {
    }

    void count_line();
    std::uint16_t count() const { return count_; }

private:
    dos::text_writer& console_;
    bool terminal_;
    std::uint16_t count_ = 0;  // wraps to 0 after 65535, as the count always has
    unsigned since_clock_check_ = 0;
    std::chrono::steady_clock::time_point last_flush_ = std::chrono::steady_clock::now();
};

}  // namespace divaviv
