// SPDX-License-Identifier: MIT
#include "console.h"

#include <fcntl.h>
#include <io.h>

namespace common {

void prepare_standard_streams()
{
    for (int fd = 0; fd <= 2; ++fd)
        ::_setmode(fd, _O_BINARY);
}

}  // namespace common
