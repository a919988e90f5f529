// SPDX-License-Identifier: MIT
#include "progress_counter.h"

#include <charconv>

namespace divaviv {

void progress_counter::show()
{
    char text[16] = "Zeilen: ";
    char* end = std::to_chars(text + 8, text + sizeof text, count_).ptr;
    *end++ = '\r';
    console_.put_plain(std::string_view(text, static_cast<std::size_t>(end - text)));
    shown_ = true;
}

void progress_counter::count_line()
{
    ++count_;
    if (!terminal_) {
        show();
        return;
    }
    shown_ = false;
    // Reading the clock for every line would cost more than the line itself.
    if (++since_clock_check_ < 256)
        return;
    since_clock_check_ = 0;
    clock::time_point now = now_();
    if (now - last_shown_ >= terminal_interval) {
        show();
        console_.flush();
        last_shown_ = now;
    }
}

void progress_counter::finish()
{
    if (!shown_)
        show();
}

}  // namespace divaviv
