// SPDX-License-Identifier: MIT
// On POSIX the arguments are bytes as typed; a UTF-8 locale makes them UTF-8.
#include "program_arguments.h"

namespace common {

void use_utf8_arguments(int&, char**&) {}

}  // namespace common
