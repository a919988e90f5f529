// SPDX-License-Identifier: MIT
#include "console.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace common {

void prepare_standard_streams()
{
    // open() takes the lowest free descriptor, so each closed one is filled in turn.
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) < 0 && ::open("/dev/null", O_RDWR) < 0)
            ::_exit(125);  // not even the null device: nothing safe is left to do
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace common
