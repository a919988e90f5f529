// SPDX-License-Identifier: MIT
#include "console.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace common {

standard_streams prepare_standard_streams()
{
    standard_streams found;
    // open() takes the lowest free descriptor, so each closed one is filled in turn.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0)
            continue;
        found.output_was_closed = found.output_was_closed || fd == 1;
        if (::open("/dev/null", O_RDWR) < 0)
            ::_exit(125);  // not even the null device: nothing safe is left to do
    }
    std::signal(SIGPIPE, SIG_IGN);
    return found;
}

}  // namespace common
