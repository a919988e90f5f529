// SPDX-License-Identifier: MIT
#include "progress_counter.h"

namespace divaviv {

void progress_counter::count_on_terminal()
{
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
