// SPDX-License-Identifier: MIT
// A file that the user names for a program's product (divaviv's map, an
// imported station list). A regular file, or none yet, reached by the
// user's names and links, is replaced whole (replacement_file.h). Anything
// else is written into as it is, at its end: "-" (standard output), a name
// that leads to an open descriptor (/dev/stdout, /dev/fd/N), a device (the
// null device, a terminal, NUL on Windows), a FIFO. So a product sent to
// the null device costs no file, a FIFO's reader gets it, and
// `--map /dev/stdout >> run.log` keeps the log's earlier lines.
#pragma once

#include "file_descriptor.h"
#include "replacement_file.h"

#include <optional>
#include <string>

namespace common {

class output_file {
public:
    explicit output_file(const std::string& name);

    bool is_open() const { return replaced_ ? replaced_->is_open() : straight_.is_open(); }
    // For an fd_sink; valid until commit().
    int get() const { return replaced_ ? replaced_->get() : straight_.get(); }
    // The product complete: a replaced file renamed over its old one, one
    // written straight closed; false when that fails.
    bool commit();
    // Why the file could not be opened or committed: an errno value, 0 when
    // nothing failed.
    int error() const { return replaced_ ? replaced_->error() : error_; }

private:
    std::optional<replacement_file> replaced_;
    file_descriptor straight_;
    int error_ = 0;
};

// Whether `name` leads to something that is written into as it is rather
// than replaced (see above; "-" aside).
bool is_written_straight(const std::string& name);
// Opens such a name for writing at its end: nothing is created or emptied.
// Invalid, with the reason in errno, on failure.
file_descriptor open_straight(const std::string& name);
// A descriptor of its own for standard output, for "-".
file_descriptor duplicate_standard_output();

// Whether a name of any kind exists, a dangling link included.
bool entry_exists(const std::string& name);
// Whether a file name keeps the case it was typed in where it names a
// device: true on POSIX, where /dev/null and /dev/NULL are two names, and
// false on Windows, where names have no case to keep.
bool device_names_keep_their_case();

}  // namespace common
