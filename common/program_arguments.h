// SPDX-License-Identifier: MIT
// The command line in UTF-8 on every system, so that a name or a title
// typed with any character reaches the program, and its files, as it was
// typed.
#pragma once

namespace common {

// Run in main before the arguments are looked at. On POSIX they stay as
// the system gave them. On Windows, where argv holds them in the ANSI code
// page (which has no room for most characters), they are taken from the
// UTF-16 command line instead, split by the system's rules, and argv is
// made to point at their UTF-8 form for the rest of the run.
void use_utf8_arguments(int& argc, char**& argv);

}  // namespace common
