// SPDX-License-Identifier: MIT
// Expansion by reading the directory and matching each name.
#include "wildcard.h"

#include "file_descriptor.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace sizefix {
namespace {

// Expands a pattern in one pass: the directory part is cut off, each entry of that directory is
// tested by name against the rest, and the regular files among the matches are collected and
// sorted. directory_listing keeps the directory open for that pass and closes it on every way out;
// if it could not be opened, next() ends at once and the pattern comes back as it was.
class directory_listing {
public:
    explicit directory_listing(const std::string& path) : dir_(::opendir(path.c_str())) {}
    directory_listing(const directory_listing&) = delete;
    directory_listing& operator=(const directory_listing&) = delete;
    ~directory_listing()
    {
        if (dir_)
            ::closedir(dir_);
    }
    const char* next()
    {
        const dirent* entry = dir_ ? ::readdir(dir_) : nullptr;
        return entry ? entry->d_name : nullptr;
    }

private:
    DIR* dir_;
};

bool is_regular_file(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::vector<std::string> expand_wildcard(const std::string& pattern)
{
    std::size_t split = common::directory_part_length(pattern);
    std::string directory = pattern.substr(0, split);
    std::string_view name_pattern = std::string_view(pattern).substr(split);
    if (directory.find_first_of("*?") != std::string::npos)
        return {pattern};

    std::vector<std::string> names;
    // An empty path cannot be opened, so "." stands in for it here alone: "*.adi" yields "a.adi",
    // not "./a.adi".
    directory_listing listing(directory.empty() ? "." : directory);
    // With ".*" the entries "." and ".." pass the name tests too; is_regular_file drops them as
    // directories.
    bool want_hidden = !name_pattern.empty() && name_pattern[0] == '.';
    while (const char* entry = listing.next()) {
        std::string_view name = entry;
        if (name[0] == '.' && !want_hidden)
            continue;
        if (!wildcard_match(name_pattern, name))
            continue;
        std::string path = directory + entry;
        if (is_regular_file(path))
            names.push_back(std::move(path));
    }
    // Directory order is the file system's hash order: sorted, two runs
    // over the same directory say the same.
    std::sort(names.begin(), names.end());
    if (names.empty())
        names.push_back(pattern);
    return names;
}

}  // namespace sizefix
