// File-name patterns with '*' (any run of characters) and '?' (any one
// character), and their expansion against a directory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sizefix {

// Case-sensitive; every other character stands for itself.
bool wildcard_match(std::string_view pattern, std::string_view name);

// The directory part of a pattern: everything up to and including the last
// character that `is_separator` accepts.
std::size_t directory_part_length(std::string_view pattern, bool (*is_separator)(char));

// The regular files (links followed) in the pattern's directory whose names
// match its name part, in directory order, each as the directory part
// followed by the name. Names starting with '.' count as hidden and match
// only a name part that starts with '.'. Wildcards in the directory part
// match nothing. A pattern that matches nothing comes back unchanged.
// On Windows the directory part ends at the last '\', '/' or ':', the
// system matches the names, and hidden and system files are left out.
std::vector<std::string> expand_wildcard(const std::string& pattern);

}  // namespace sizefix
