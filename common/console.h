// SPDX-License-Identifier: MIT
// Standard output and standard error as DOS text streams: binary mode on
// every platform, so the program's own CR LF is never doubled, LF written as
// CR LF, buffered.
#pragma once

#include "text_writer.h"

namespace common {

// Run first in main: the standard streams are put in binary mode.
void prepare_standard_streams();

text_writer& console();        // standard output
text_writer& error_console();  // standard error
bool console_is_terminal();

}  // namespace common
