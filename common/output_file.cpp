// SPDX-License-Identifier: MIT
#include "output_file.h"

#include <cerrno>

namespace common {

output_file::output_file(const std::string& name)
{
    if (name == "-" || is_written_straight(name)) {
        straight_ = name == "-" ? duplicate_standard_output() : open_straight(name);
        // errno is read right after the open, before another call can change it.
        if (!straight_.is_open())
            error_ = errno;
        return;
    }
    replaced_.emplace(name.c_str());
}

bool output_file::commit()
{
    // A replaced file keeps its own error, which error() asks for; error_ serves the straight one
    // alone.
    if (replaced_)
        return replaced_->commit();
    if (straight_.close())
        return true;
    error_ = errno;
    return false;
}

bool is_written_straight(const std::string& name)
{
    std::string followed;
    // Only the kind matters here; the resolved name is dropped.
    return replacement_platform::resolve_target(name, followed) == replacement_platform::target_kind::straight;
}

}  // namespace common
