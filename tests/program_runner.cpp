// SPDX-License-Identifier: MIT
#include "program_runner.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// Runs a program as a child process under chosen conditions and collects its output, errors and
// exit status or signal, with helpers for the files, devices and environments such runs need.
// Everything the child needs is prepared before the fork; the child then changes only its own
// identity, directory, limits and descriptors before it becomes the program. The parent drains the
// pipe, if there is one, before it waits, and reads the capture files after the child has ended.
// Setup failures in the parent are thrown, while those in the child show up as exit statuses.
extern char** environ;

namespace testing_support {

namespace {

// The process id keeps test processes that run side by side apart. Two runs within one process
// share the same names, so they must follow one another.
std::filesystem::path capture_file(const char* what)
{
    return std::filesystem::temp_directory_path() / ("program_" + std::string(what) + "_" + std::to_string(::getpid()));
}

int open_capture(const std::filesystem::path& path)
{
    // Truncation clears what an earlier run under the same name may have left.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path.string());
    return fd;
}

}  // namespace

program_result run_program(const std::string& program, const std::vector<std::string>& arguments,
                           const std::filesystem::path& working_directory, const run_options& options)
{
    const std::filesystem::path output_capture = capture_file("output"), error_capture = capture_file("errors");
    // Kept wins over appended if both are set. A kept file is neither cut nor appended to, so the
    // program writes over its bytes from the start.
    const int output_flags = options.output_file_kept       ? O_RDWR | O_CREAT | O_CLOEXEC
                             : options.output_file_appended ? O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC
                                                            : O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    int out = options.output_file.empty() ? open_capture(output_capture)
                                          : ::open(options.output_file.c_str(), output_flags, 0600);
    int err = open_capture(error_capture);
    int pipe_ends[2] = {-1, -1};
    // SIZE_MAX means no pipe; both ends then stay -1, which the code below tests to tell the two
    // cases apart. The capture files need no check, as open_capture throws.
    if (out < 0 || (options.output_pipe_bytes != SIZE_MAX && ::pipe2(pipe_ends, O_CLOEXEC) != 0))
        throw std::runtime_error("cannot set up the output of " + program);

    // The pointers borrow the callers' strings, which outlive the exec. This array and the
    // environment are built before the fork, so the child has no memory to allocate.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The environment, with the options' variables in place of any of the
    // same name; the locale's names that choose the map's language are left
    // out unless a test gives them, so that a run draws the same words
    // whatever the locale of the one who runs the suite.
    std::vector<char*> envp;
    for (const std::string& e : options.environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    for (char** e = environ; *e; ++e) {
        std::string_view name(*e, std::strcspn(*e, "="));
        // The equals sign is part of the comparison, so an option for LANG does not displace an
        // inherited LANGUAGE.
        bool replaced = std::any_of(options.environment.begin(), options.environment.end(),
                                    [&](const std::string& own) { return own.starts_with(std::string(name) + "="); });
        if (!replaced && name != "LC_ALL" && name != "LC_MESSAGES" && name != "LANG")
            envp.push_back(*e);
    }
    envp.push_back(nullptr);

    pid_t child = ::fork();
    if (child == 0) {
        // Groups go first and the user last, because after setuid the process may no longer change
        // its groups. A run not started as root keeps its identity.
        if (options.who == run_as::unprivileged && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(125);
        // This comes after the change of user, so an unprivileged run needs a directory that user
        // can enter; see open_to_all.
        if (::chdir(working_directory.c_str()) != 0)
            ::_exit(126);
        // Set in the child, so the test process keeps its own limit; 0 means no limit.
        if (options.address_space_limit != 0) {
            struct rlimit limit = {options.address_space_limit, options.address_space_limit};
            if (::setrlimit(RLIMIT_AS, &limit) != 0)
                ::_exit(126);
        }
        // Only the three standard descriptors reach the program: all else is close-on-exec.
        int null_in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::dup2(null_in, 0);
        ::dup2(pipe_ends[1] >= 0 ? pipe_ends[1] : out, 1);
        ::dup2(err, 2);
        // Closing follows the dup2 calls, which would otherwise fill the descriptor again.
        if (options.close_input)
            ::close(0);
        if (options.close_output)
            ::close(1);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out);
    ::close(err);
    // Runs before the pipe is read and before the wait, so the child may not have reached its exec
    // yet. A callback that waits for the program to end would hang if the program fills the pipe
    // first.
    if (child > 0 && options.while_running)
        options.while_running(static_cast<int>(child));
    program_result result;
    // The parent's copy of the write end must be closed first, or read would not see the end of
    // the output once the child has gone.
    if (pipe_ends[0] >= 0) {
        ::close(pipe_ends[1]);
        std::string taken;
        char buffer[4096];
        // Takes at most the given number of bytes: with 5000, a read of up to 4096 and then the
        // rest. Closing the read end afterwards makes a program that writes on meet a broken pipe;
        // 0 closes it at once.
        while (taken.size() < options.output_pipe_bytes) {
            ssize_t n = ::read(pipe_ends[0], buffer, std::min(sizeof buffer, options.output_pipe_bytes - taken.size()));
            if (n <= 0)
                break;
            taken.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(pipe_ends[0]);
        result.output = taken;
    }
    int status = 0;
    // Waiting comes after the pipe is closed, since a child blocked on a full pipe would not end.
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        throw std::runtime_error("cannot run " + program);
    // Statuses 125, 126 and 127 can also come from the child's setup above, and look the same as
    // the program's own.
    if (WIFEXITED(status))
        result.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    // With a pipe the output is already in the result; with the caller's own file it stays empty
    // and the caller reads that file.
    if (options.output_file.empty() && pipe_ends[0] < 0)
        result.output = read_file(output_capture);
    result.errors = read_file(error_capture);
    // Removing a capture that was not created, as when the caller named an output file, is no
    // error.
    std::filesystem::remove(output_capture);
    std::filesystem::remove(error_capture);
    return result;
}

std::string find_on_path(const std::string& program)
{
    std::stringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
    // The first match in PATH order wins and empty entries are skipped. No match, or no PATH,
    // gives an empty string.
    for (std::string directory; std::getline(path, directory, ':');)
        if (!directory.empty() && ::access((std::filesystem::path(directory) / program).c_str(), X_OK) == 0)
            return (std::filesystem::path(directory) / program).string();
    return {};
}

std::vector<std::string> read_fault(const std::string& file, const std::string& mode, std::size_t after,
                                    std::size_t truncate_to)
{
    // The entries have the NAME=value form that run_program takes as its environment option.
    // READ_FAULT_SHIM must be a string literal, as it is joined to the text before it at compile
    // time.
    return {"LD_PRELOAD=" READ_FAULT_SHIM, "READ_FAULT_FILE=" + file, "READ_FAULT_MODE=" + mode,
            "READ_FAULT_AFTER=" + std::to_string(after), "READ_FAULT_TRUNCATE_TO=" + std::to_string(truncate_to),
            // A sanitizer runtime wants to be first; the shim only wraps read().
            "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1"};
}

scratch_directory::scratch_directory()
{
    // mkdtemp replaces the six X in place, so the string must be writable, and it creates the
    // directory for its owner alone.
    std::string pattern = (std::filesystem::temp_directory_path() / "pms_tools_XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a scratch directory");
    path_ = pattern;
}

void scratch_directory::open_to_all() const
{
    std::filesystem::permissions(path_, std::filesystem::perms::all);
}

scratch_directory::~scratch_directory()
{
    // Errors go into this code because a destructor must not throw. The owner's rights are added
    // back first, as a test may have taken them away and the removal needs them.
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path test_device(const scratch_directory& dir, device kind)
{
    const bool full = kind == device::full;
    // Asks with the effective user, whose rights decide whether a program under test could replace
    // or delete an entry of /dev. Without write access the real devices are used.
    if (::faccessat(AT_FDCWD, "/dev", W_OK, AT_EACCESS) != 0)
        return full ? "/dev/full" : "/dev/null";
    // The machine's own numbers: 1,7 takes no byte (ENOSPC), 1,3 takes all.
    const std::filesystem::path node = dir / (full ? "full-device" : "null-device");
    const dev_t number = ::makedev(1, full ? 7 : 3);
    struct stat st {};
    // True means failure. An existing node is reused if it is a character device of the right
    // number; otherwise one is made, and chmod then sets the mode regardless of the umask.
    if (::lstat(node.c_str(), &st) == 0 ? !S_ISCHR(st.st_mode) || st.st_rdev != number
                                        : ::mknod(node.c_str(), S_IFCHR, number) != 0 || ::chmod(node.c_str(), 0666) != 0)
        throw std::runtime_error("cannot make the device " + node.string() + ": " + std::strerror(errno) +
                                 " (a test that may change /dev uses no device of /dev)");
    // A file system mounted nodev keeps the node but will not open it.
    int fd = ::open(node.c_str(), O_WRONLY | O_CLOEXEC);
    const bool takes_a_byte = fd >= 0 && ::write(fd, "x", 1) == 1;
    if (fd >= 0)
        ::close(fd);
    // The null device must take the byte and the full one must refuse it, so equal values mean the
    // wrong behaviour.
    if (fd < 0 || takes_a_byte == full)
        throw std::runtime_error(node.string() + " does not work as the " + (full ? "full" : "null") +
                                 " device (is its file system mounted nodev?)");
    return node;
}

void write_file(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

std::string read_file(const std::filesystem::path& path)
{
    // Binary mode keeps each byte as it is, so results can be compared exactly. An empty file
    // gives an empty string.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::set<std::string> names_in(const std::filesystem::path& directory)
{
    // The set gives a fixed order, which directory iteration does not promise. Subdirectories are
    // listed but not entered.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

namespace {

std::string escaped(const std::string& bytes, std::size_t from, std::size_t count)
{
    std::string out;
    for (std::size_t i = from; i < bytes.size() && i < from + count; ++i) {
        // Without the unsigned type, a byte such as 0xE9 could become negative, be taken for a
        // control character below 0x20 and print with extra F digits.
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c < 0x20 || c >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

}  // namespace

std::string describe_difference(const std::string& expected, const std::string& actual)
{
    std::size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i])
        ++i;
    // If one text is the start of the other, the difference is at the shorter one's end: "abc" and
    // "abcd" differ at byte 3.
    if (i == expected.size() && i == actual.size())
        return "identical";
    // Shows up to 24 bytes before the difference; the test avoids wrapping below zero. A
    // difference at byte 100 shows bytes 76 to 139 of each text.
    std::size_t from = i < 24 ? 0 : i - 24;
    std::ostringstream text;
    text << "first difference at byte " << i << " (sizes " << expected.size() << " and "
         << actual.size() << ")\n  expected: \"" << escaped(expected, from, 64)
         << "\"\n  actual:   \"" << escaped(actual, from, 64) << "\"";
    return text.str();
}

}  // namespace testing_support
