// SPDX-License-Identifier: MIT
// File-name patterns with '*' (any run of characters) and '?' (any one
// character), and their expansion against a directory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sizefix {

// Case-sensitive; every other character stands for itself.
bool wildcard_match(std::string_view pattern, std::string_view name);

// The regular files (links followed) in the pattern's directory whose names
// match its name part, each as the directory part followed by the name. A
// pattern that matches nothing comes back unchanged.
// On POSIX: sorted by name, byte by byte; names starting with '.' count as
// hidden and match only a name part that starts with '.'; wildcards in the
// directory part match nothing.
// On Windows: in directory order, the system matching the names; hidden and
// system files are left out.
std::vector<std::string> expand_wildcard(const std::string& pattern);

}  // namespace sizefix
