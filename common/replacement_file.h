// SPDX-License-Identifier: MIT
// A file replaced whole or not at all: written under a temporary name in
// the same directory, and renamed over the target only when complete, so
// that a failure (a full disk, say) leaves an existing file as it was and
// no temporary behind.
// - On POSIX the new file takes the old one's permissions, and its group
//   where the owner may set it, before anyone else could open it. (Windows
//   gives it the rights its directory passes on.)
// - A target that is a symbolic link is followed: the file it names is
//   replaced, in that file's own directory, and the link stays a link. On
//   POSIX a link to a file not yet there creates that file, as a shell's
//   '>' would; Windows refuses such a link.
// - A target that exists but is no regular file (a device, a FIFO, a
//   directory), or a loop of links, is not replaced; output_file.h writes
//   into the devices and FIFOs instead.
// - A target that the user may not write (by access(W_OK), which lets root
//   write any) is not replaced either, as opening it for writing would fail:
//   a writable directory is no licence to replace a protected file in it.
// - A stop signal (SIGINT, SIGTERM, SIGHUP; Ctrl-C, Ctrl-Break and closing
//   the console on Windows) while the temporary exists removes it, and the
//   program then ends as that signal would have ended it.
// - The temporary's name is short and of one length, begins with a dot
//   (hidden on POSIX), and is not made from the target's, so any name the
//   system takes can be replaced.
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

    // Why the file could not be opened or committed: an errno value, 0 when
    // nothing failed.
    int error() const { return error_; }

private:
    std::string replaced_;  // the target, links followed
    std::string temporary_;
    file_descriptor file_;
    bool committed_ = false;
    int error_ = 0;
};

// What the platform files give the class above, and output_file.h. Each
// that fails leaves the reason in errno.
namespace replacement_platform {
enum class target_kind {
    regular,   // a regular file, or none yet: replaced whole
    straight,  // a device, FIFO or socket, or an open descriptor's name (/dev/stdout)
    unusable,  // a directory, a loop of links, a name that cannot be looked at
};
// What `target` names once the user's symbolic links are followed, and in
// `file` the name that is followed to (`target` itself when it is no link).
// Links that the system keeps for open descriptors (/dev/stdout leads
// through them) are not followed: the name leads to what a descriptor has
// open, not to a file of the user's.
target_kind resolve_target(const std::string& target, std::string& file);
// Whether the user may write the file `file` where it exists, as access(W_OK) says.
bool may_write(const std::string& file);
unsigned process_number();
// A new file, never an existing one, with the permissions and group of
// `replacing` when that exists (on POSIX): -1 on failure, `existed` when
// that was why. From its creation on, a stop signal removes it and ends the
// program as the signal would have; `name` must stay as it is until kept.
// On POSIX a signal that the program ignores or catches itself is left to
// it; on Windows a console handler the program set before runs after.
int create_new(const std::string& name, const std::string& replacing, bool& existed);
// From here on a stop signal leaves `name` alone.
void keep_on_stop_signal(const std::string& name);
bool flush_to_disk(int fd);
bool rename_over(const std::string& from, const std::string& to);
void remove(const std::string& name);
}  // namespace replacement_platform

}  // namespace common
