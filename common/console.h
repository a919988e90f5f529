// SPDX-License-Identifier: MIT
// Standard output and standard error as DOS text streams: binary mode on
// every platform, so the program's own CR LF is never doubled, LF written as
// CR LF, buffered.
#pragma once

#include "file_descriptor.h"
#include "text_writer.h"

#include <string>
#include <string_view>

namespace common {

// Run first in main: descriptors 0, 1 and 2 are made valid (the null device
// where one is closed), so that no file a program opens can become its
// console; a closed pipe on standard output becomes a failed write instead
// of a signal; the standard streams are put in binary mode. Tells whether
// standard output was closed, for a program whose product goes there.
struct standard_streams {
    bool output_was_closed = false;
};
standard_streams prepare_standard_streams();

text_writer& console();        // standard output
text_writer& error_console();  // standard error
bool console_is_terminal();

// The system's words for an errno value ("No space left on device").
std::string system_reason(int error);
// Why `source` could not be read to its end: the system's reason, or that
// another program cut the file short; empty where the source did not fail.
std::string read_reason(const fd_source& source);

// Why a file could not be opened, read, written or replaced, on standard
// error after the message that said so: "Grund: VUR.ERG: Permission denied".
// Standard output is flushed first, so that on a terminal the reason
// follows a message written there.
void report_reason(std::string_view name, std::string_view reason);

// Run last: flushes both streams. When any write to standard output failed,
// writes `message` to standard error, then the system's reason, and
// returns `failed_status`; otherwise returns `status`.
int finish_console(int status, std::string_view message, int failed_status);

}  // namespace common
