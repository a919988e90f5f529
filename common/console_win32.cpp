// SPDX-License-Identifier: MIT
#include "console.h"

#include <cstdlib>
#include <fcntl.h>
#include <io.h>

namespace common {

void prepare_standard_streams()
{
    for (int fd = 0; fd <= 2; ++fd)
        if (::_get_osfhandle(fd) < 0 && ::_open("NUL", _O_RDWR | _O_BINARY) < 0)
            std::_Exit(125);
    for (int fd = 0; fd <= 2; ++fd)
        ::_setmode(fd, _O_BINARY);
}

}  // namespace common
