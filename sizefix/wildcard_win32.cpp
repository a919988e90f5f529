// SPDX-License-Identifier: MIT
// Expansion by the system's own matching.
#include "wildcard.h"

#include "file_descriptor.h"
#include "wide_text.h"

#include <windows.h>

namespace sizefix {

std::vector<std::string> expand_wildcard(const std::string& pattern)
{
    std::string directory = pattern.substr(0, common::directory_part_length(pattern));
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW(common::to_wide(pattern).c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        // Read-only files match; directories and hidden or system files do not.
        const DWORD excluded = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
        do
            if ((found.dwFileAttributes & excluded) == 0)
                names.push_back(directory + common::to_utf8(found.cFileName));
        while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    if (names.empty())
        names.push_back(pattern);
    return names;
}

}  // namespace sizefix
