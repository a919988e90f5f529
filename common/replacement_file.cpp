// SPDX-License-Identifier: MIT
#include "replacement_file.h"

namespace common {

replacement_file::replacement_file(const char* target) : target_(target)
{
    if (replacement_platform::exists_but_is_not_regular(target))
        return;
    const std::size_t directory = directory_part_length(target_);
    // Hidden, and named after the process, so that two runs do not meet.
    const std::string base = target_.substr(0, directory) + '.' + target_.substr(directory) + '.' +
                             std::to_string(replacement_platform::process_number()) + '.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = base + std::to_string(attempt) + ".tmp";
        bool existed = false;
        int fd = replacement_platform::create_new(name, existed);
        if (fd >= 0) {
            file_ = file_descriptor(fd);
            temporary_ = std::move(name);
            return;
        }
        if (!existed)
            return;
    }
}

replacement_file::~replacement_file()
{
    if (committed_ || temporary_.empty())
        return;
    file_.close();
    replacement_platform::remove(temporary_);
}

bool replacement_file::commit()
{
    if (!file_.is_open())
        return false;
    // A full disk may show only here, and a rename of bytes not yet on disk
    // could leave an empty file after a crash.
    if (!replacement_platform::flush_to_disk(file_.get()) || !file_.close() ||
        !replacement_platform::rename_over(temporary_, target_))
        return false;
    committed_ = true;
    return true;
}

}  // namespace common
