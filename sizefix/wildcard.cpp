/*
 * Turns a file name pattern into the names it stands for, with the pattern's directory part put
 * back in front of each match. On Windows the system's search does the matching; elsewhere the
 * directory is read entry by entry and wildcard_match decides. Either way a pattern that matches
 * nothing comes back as itself, so the result is never empty.
 */
#include "wildcard.h"

#include "file_descriptor.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dirent.h>
#endif

namespace sizefix {

bool wildcard_match(std::string_view pattern, std::string_view name)
{
    // Greedy with one backtrack point: the last '*' seen. Linear in practice,
    // and never recursive, whatever the pattern.
    std::size_t p = 0, n = 0;
    std::size_t star = std::string_view::npos, star_name = 0;
    while (n < name.size()) {
        // Tested before the literal comparison, so a '*' in the pattern is a wildcard even where
        // the name holds a '*' too.
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_name = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            // The last '*' takes one more character and the rest is tried again: for "a*bc" and
            // "abbc", 'c' fails on the second 'b', and the retry from there matches.
            p = star + 1;
            n = ++star_name;
        } else {
            return false;
        }
    }
    // With the name used up, only stars can still match: "ab*" accepts "ab", "ab?" does not.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::size_t directory_part_length(std::string_view pattern, bool (*is_separator)(char))
{
    for (std::size_t i = pattern.size(); i > 0; --i)
        if (is_separator(pattern[i - 1]))
            return i;
    return 0;
}

#if defined(_WIN32)

namespace {

bool is_dos_separator(char c) { return c == '\\' || c == '/' || c == ':'; }

}  // namespace

// The system's own matching; directories and hidden or system files are
// left out, read-only files are not.
std::vector<std::string> expand_wildcard(const std::string& pattern)
{
    std::string directory = pattern.substr(0, directory_part_length(pattern, is_dos_separator));
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA(pattern.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        const DWORD excluded = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
        do
            if ((found.dwFileAttributes & excluded) == 0)
                names.push_back(directory + found.cFileName);
        while (::FindNextFileA(search, &found));
        ::FindClose(search);
    }
    if (names.empty())
        names.push_back(pattern);
    return names;
}

#else

namespace {

bool is_slash(char c) { return c == '/'; }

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
    // A directory that could not be opened looks like an empty one. The name may be overwritten by
    // the next call, so it must be copied before then.
    const char* next()
    {
        const dirent* entry = dir_ ? ::readdir(dir_) : nullptr;
        return entry ? entry->d_name : nullptr;
    }

private:
    DIR* dir_;
};

}  // namespace

std::vector<std::string> expand_wildcard(const std::string& pattern)
{
    std::size_t split = directory_part_length(pattern, is_slash);
    std::string directory = pattern.substr(0, split);
    std::string_view name_pattern = std::string_view(pattern).substr(split);
    // Only the last path component is expanded.
    if (directory.find_first_of("*?") != std::string::npos)
        return {pattern};

    std::vector<std::string> names;
    // An empty directory part reads the current directory, but the names get no "./" in front.
    directory_listing listing(directory.empty() ? "." : directory);
    bool want_hidden = !name_pattern.empty() && name_pattern[0] == '.';
    while (const char* entry = listing.next()) {
        std::string_view name = entry;
        if (name[0] == '.' && !want_hidden)
            continue;
        if (!wildcard_match(name_pattern, name))
            continue;
        std::string path = directory + entry;
        if (dos::is_regular_file(path.c_str()))
            names.push_back(std::move(path));
    }
    if (names.empty())
        names.push_back(pattern);
    return names;
}

#endif

}  // namespace sizefix
