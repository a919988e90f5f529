// SPDX-License-Identifier: MIT
#include "console.h"

#include "file_descriptor.h"

#include <cstring>
#include <string>

namespace common {

namespace {

// Shared by console() and finish_console(), which reads from it the errno of the failed write.
fd_sink& console_sink()
{
    static fd_sink sink(1);
    return sink;
}

}  // namespace

text_writer& console()
{
    static text_writer writer(console_sink());
    return writer;
}

text_writer& error_console()
{
    static fd_sink sink(2);
    static text_writer writer(sink);
    return writer;
}

bool console_is_terminal() { return is_terminal(1); }

std::string system_reason(int error) { return std::strerror(error); }

std::string read_reason(const fd_source& source)
{
    if (source.error() != 0)
        return system_reason(source.error());
    // A shortened file leaves error() at 0, so it needs its own test.
    return source.shortened() ? "die Datei wurde beim Lesen kuerzer" : "";
}

void report_reason(std::string_view name, std::string_view reason)
{
    console().flush();
    error_console().put("Grund: " + std::string(name) + ": " + std::string(reason) + "\n");
    error_console().flush();
}

int finish_console(int status, std::string_view message, int failed_status)
{
    // Kept before report_reason() flushes the stream again, so that second flush cannot change the
    // status returned.
    bool written = console().flush();
    if (!written) {
        error_console().put(message);
        if (console_sink().error() != 0)
            report_reason("Standardausgabe", system_reason(console_sink().error()));
    }
    // The result is ignored: a failed write to standard error leaves the status as it is.
    error_console().flush();
    return written ? status : failed_status;
}

}  // namespace common
