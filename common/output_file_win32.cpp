// SPDX-License-Identifier: MIT
// Outputs written straight on Windows: devices such as NUL and CON.
#include "output_file.h"

#include "wide_text.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace common {

file_descriptor open_straight(const std::string& name)
{
    return file_descriptor(::_wopen(to_wide(name).c_str(), _O_WRONLY | _O_APPEND | _O_BINARY | _O_NOINHERIT));
}

file_descriptor duplicate_standard_output() { return file_descriptor(::_dup(1)); }

bool entry_exists(const std::string& name)
{
    struct _stat64 st;
    return ::_wstat64(to_wide(name).c_str(), &st) == 0;
}

bool device_names_keep_their_case() { return false; }

}  // namespace common
