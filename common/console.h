// Standard output as a DOS text stream: binary mode on every platform, so
// the program's own CR LF is never doubled, LF written as CR LF, buffered,
// flushed at exit.
#pragma once

#include "text_writer.h"

#include <string_view>

namespace dos {

text_writer& console();
bool console_is_terminal();

// "--help" or "-h" (and "/?" on Windows), the only argument of a program.
bool is_help_option(std::string_view argument);

}  // namespace dos
