// SPDX-License-Identifier: MIT
#include "console.h"

#include <cstdlib>
#include <fcntl.h>
#include <io.h>

namespace common {

standard_streams prepare_standard_streams()
{
    standard_streams found;
    for (int fd = 0; fd <= 2; ++fd) {
        // A descriptor without a usable handle gives a negative value.
        if (::_get_osfhandle(fd) >= 0)
            continue;
        found.output_was_closed = found.output_was_closed || fd == 1;
        if (::_open("NUL", _O_RDWR | _O_BINARY) < 0)
            std::_Exit(125);
    }
    // Runs after the gaps are filled, so each of the three descriptors exists when its mode is
    // set.
    for (int fd = 0; fd <= 2; ++fd)
        ::_setmode(fd, _O_BINARY);
    return found;
}

}  // namespace common
