// SPDX-License-Identifier: MIT
#include "replacement_file.h"

#include <cerrno>

namespace common {

namespace {

// ".0000abcd.07.tmp": the process and the attempt, so that two runs do not
// meet, in sixteen bytes whatever the target's name.
std::string temporary_name(unsigned process, int attempt)
{
    static const char hex[] = "0123456789abcdef";
    std::string name = ".00000000.00.tmp";
    for (int i = 8; i >= 1; --i, process >>= 4)
        name[static_cast<std::size_t>(i)] = hex[process & 15];
    name[10] = static_cast<char>('0' + attempt / 10);
    name[11] = static_cast<char>('0' + attempt % 10);
    return name;
}

}  // namespace

replacement_file::replacement_file(const char* target)
{
    using replacement_platform::target_kind;
    const target_kind kind = replacement_platform::resolve_target(target, replaced_);
    if (kind != target_kind::regular) {
        error_ = kind == target_kind::unusable ? errno : EINVAL;
        return;
    }
    if (!replacement_platform::may_write(replaced_)) {
        error_ = errno;
        return;
    }
    const std::string directory = replaced_.substr(0, directory_part_length(replaced_));
    const unsigned process = replacement_platform::process_number();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Named in place: a stop signal removes the file by this very string.
        temporary_ = directory + temporary_name(process, attempt);
        bool existed = false;
        file_ = file_descriptor(replacement_platform::create_new(temporary_, replaced_, existed));
        if (file_.is_open())
            return;
        error_ = errno;
        if (!existed)
            break;
    }
    temporary_.clear();
}

replacement_file::~replacement_file()
{
    if (committed_ || temporary_.empty())
        return;
    file_.close();
    // Disarmed only once it is gone: a signal in between finds nothing to remove.
    replacement_platform::remove(temporary_);
    replacement_platform::keep_on_stop_signal(temporary_);
}

bool replacement_file::commit()
{
    if (!file_.is_open())
        return false;
    // A full disk may show only here, and a rename of bytes not yet on disk
    // could leave an empty file after a crash.
    if (!replacement_platform::flush_to_disk(file_.get()) || !file_.close() ||
        !replacement_platform::rename_over(temporary_, replaced_)) {
        error_ = errno;
        return false;
    }
    committed_ = true;
    replacement_platform::keep_on_stop_signal(temporary_);
    return true;
}

}  // namespace common
