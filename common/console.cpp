// SPDX-License-Identifier: MIT
#include "console.h"

#include "file_descriptor.h"

namespace common {

text_writer& console()
{
    static fd_sink sink(1);
    static text_writer writer(sink);
    return writer;
}

text_writer& error_console()
{
    static fd_sink sink(2);
    static text_writer writer(sink);
    return writer;
}

bool console_is_terminal() { return is_terminal(1); }

}  // namespace common
