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
//   directory), or a loop of links, is not replaced.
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

private:
    std::string replaced_;  // the target, links followed
    std::string temporary_;
    file_descriptor file_;
    bool committed_ = false;
};

// What the platform files give the class above.
namespace replacement_platform {
// The file that `target` names once symbolic links are followed (`target`
// itself when it is none): false when that exists but is no regular file,
// or cannot be found out.
bool resolve_target(const std::string& target, std::string& file);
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
