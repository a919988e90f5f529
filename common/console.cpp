// SPDX-License-Identifier: MIT
#include "console.h"

#include "file_descriptor.h"

namespace common {

text_writer& console()
{
    // Built on first use; statics are destroyed in reverse order, so the sink outlives the writer.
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

int finish_console(int status, std::string_view message, int failed_status)
{
    // Flushed first, since buffered output may fail only now and that decides the message and
    // status.
    bool written = console().flush();
    if (!written)
        error_console().put(message);
    error_console().flush();
    return written ? status : failed_status;
}

}  // namespace common
