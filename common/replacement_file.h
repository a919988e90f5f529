// SPDX-License-Identifier: MIT
// A file replaced whole or not at all: written under a temporary name in
// the same directory, and renamed over the target only when complete, so
// that a failure (a full disk, say) leaves an existing file as it was and
// no temporary behind. A target that exists but is no regular file (a
// device, a FIFO, a directory) is not replaced.
#pragma once

#include "file_descriptor.h"

#include <string>

namespace common {

class replacement_file {
public:
    explicit replacement_file(const char* target);
    replacement_file(const replacement_file&) = delete;
    replacement_file& operator=(const replacement_file&) = delete;
    // Removes the temporary unless commit() succeeded.
    ~replacement_file();

    bool is_open() const { return file_.is_open(); }
    // For an fd_sink; valid until commit().
    int get() const { return file_.get(); }

    // Puts the written bytes on disk, closes them and renames them over the
    // target; false (the temporary removed) when any of it fails.
    bool commit();

private:
    std::string target_;
    std::string temporary_;
    file_descriptor file_;
    bool committed_ = false;
};

// What the platform files give the class above.
namespace replacement_platform {
bool exists_but_is_not_regular(const char* path);
int process_number();
// A new file, never an existing one: -1 on failure, `existed` when that was why.
int create_new(const std::string& name, bool& existed);
bool flush_to_disk(int fd);
bool rename_over(const std::string& from, const std::string& to);
void remove(const std::string& name);
}  // namespace replacement_platform

}  // namespace common
