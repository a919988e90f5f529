// SPDX-License-Identifier: MIT
// Replacing a file on POSIX: rename() over the target is atomic.
#include "replacement_file.h"

#include <atomic>
#include <cassert>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common::replacement_platform {

namespace {

// Whether the link `path` is one of /proc's: the system's view of what
// descriptors have open (/dev/stdout and /dev/fd lead there), not a link of
// the user's.
bool is_system_link(const std::string& path)
{
    const std::string directory = path.substr(0, directory_part_length(path));
    struct stat in, proc;
    return ::stat(directory.empty() ? "." : directory.c_str(), &in) == 0 && ::stat("/proc", &proc) == 0 &&
           in.st_dev == proc.st_dev;
}

}  // namespace

target_kind resolve_target(const std::string& target, std::string& file)
{
    file = target;
    // As many links as the system itself follows in a path before ELOOP.
    for (int links = 0; links < 40; ++links) {
        struct stat st;
        if (::lstat(file.c_str(), &st) != 0)  // a new file, or where a dangling link points
            return errno == ENOENT ? target_kind::regular : target_kind::unusable;
        if (S_ISLNK(st.st_mode) && is_system_link(file))
            return target_kind::straight;
        if (!S_ISLNK(st.st_mode)) {
            if (S_ISDIR(st.st_mode))
                errno = EISDIR;
            return S_ISREG(st.st_mode) ? target_kind::regular
                   : S_ISDIR(st.st_mode) ? target_kind::unusable
                                         : target_kind::straight;
        }
        char link[PATH_MAX];
        ssize_t length = ::readlink(file.c_str(), link, sizeof link);
        if (length <= 0 || static_cast<std::size_t>(length) == sizeof link) {
            if (length > 0)
                errno = ENAMETOOLONG;
            return target_kind::unusable;
        }
        // A relative link is read from the directory the link is in.
        std::string next(link, static_cast<std::size_t>(length));
        file = next[0] == '/' ? next : file.substr(0, directory_part_length(file)) + next;
    }
    errno = ELOOP;
    return target_kind::unusable;
}

bool may_write(const std::string& file)
{
    // The effective user's right, as open() would judge it.
    return ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT;
}

namespace {

constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t signal_count = sizeof stop_signals / sizeof stop_signals[0];

// The names a stop signal removes: a few files replaced at the same time.
std::atomic<const char*> armed_names[4];
static_assert(std::atomic<const char*>::is_always_lock_free, "read by a signal handler");
int armed_count = 0;
struct sigaction taken_over[signal_count];
bool caught[signal_count];

// Only async-signal-safe calls: unlink of the names built beforehand, and
// the signal raised again with its default action, which ends the program
// as soon as the handler returns.
extern "C" void remove_and_stop(int signal)
{
    for (const std::atomic<const char*>& name : armed_names)
        if (const char* path = name.load())
            ::unlink(path);
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    ::sigaction(signal, &default_action, nullptr);
    ::raise(signal);
}

void remove_on_stop_signal(const char* name)
{
    // Each program replaces one file at a time (the map, or the list):
    // the slots are room to spare.
    [[maybe_unused]] bool armed = false;
    for (std::atomic<const char*>& slot : armed_names) {
        const char* empty = nullptr;
        if ((armed = slot.compare_exchange_strong(empty, name)))
            break;
    }
    assert(armed);
    if (armed_count++ > 0)
        return;
    struct sigaction action {};
    action.sa_handler = remove_and_stop;
    sigemptyset(&action.sa_mask);
    for (int signal : stop_signals)
        sigaddset(&action.sa_mask, signal);
    for (std::size_t i = 0; i < signal_count; ++i) {
        struct sigaction& old = taken_over[i];
        // Ignored as under nohup, or caught by the program: left as it is.
        caught[i] = ::sigaction(stop_signals[i], nullptr, &old) == 0 && !(old.sa_flags & SA_SIGINFO) &&
                    old.sa_handler == SIG_DFL && ::sigaction(stop_signals[i], &action, nullptr) == 0;
    }
}

}  // namespace

unsigned process_number() { return static_cast<unsigned>(::getpid()); }

int create_new(const std::string& name, const std::string& replacing, bool& existed)
{
    struct stat old;
    const bool has_old = ::stat(replacing.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // Only the owner's permissions at first: no one else can open the file
    // before it has the old one's group and permissions.
    const mode_t first_mode = has_old ? old.st_mode & 0700 : 0666;
    // Held back from before the file exists until it is armed, so that no
    // stop signal can come in between.
    sigset_t stops, old_mask;
    sigemptyset(&stops);
    for (int signal : stop_signals)
        sigaddset(&stops, signal);
    ::sigprocmask(SIG_BLOCK, &stops, &old_mask);
    int fd;
    do
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, first_mode);
    while (fd < 0 && errno == EINTR);
    existed = fd < 0 && errno == EEXIST;
    if (fd >= 0)
        remove_on_stop_signal(name.c_str());
    ::sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    if (fd < 0 || !has_old)
        return fd;
    // Failures are let be: only a group its owner belongs to can be given
    // to a file, and some file systems (FAT) keep no permissions at all.
    // The set-ID bits are not carried over to a file of a new owner.
    struct stat now;
    [[maybe_unused]] const bool group_kept =
        ::fstat(fd, &now) == 0 && (now.st_gid == old.st_gid || ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0);
    [[maybe_unused]] const bool mode_kept = ::fchmod(fd, old.st_mode & 0777) == 0;
    return fd;
}

bool flush_to_disk(int fd)
{
    int synced;
    do
        synced = ::fsync(fd);
    while (synced != 0 && errno == EINTR);
    return synced == 0;
}

bool rename_over(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

void remove(const std::string& name) { ::unlink(name.c_str()); }

void keep_on_stop_signal(const std::string& name)
{
    for (std::atomic<const char*>& slot : armed_names) {
        const char* armed = name.c_str();
        if (slot.compare_exchange_strong(armed, nullptr))
            break;
    }
    if (--armed_count > 0)
        return;
    for (std::size_t i = 0; i < signal_count; ++i)
        if (caught[i])
            ::sigaction(stop_signals[i], &taken_over[i], nullptr);
}

}  // namespace common::replacement_platform
