// SPDX-License-Identifier: MIT
// Runs a built program in a directory of its own and captures its standard
// output and standard error byte for byte, for end-to-end tests.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace testing_support {

struct program_result {
    int exit_status = -1;  // -1 when the program did not exit normally
    int signal = 0;        // the signal that ended it, if one did
    std::string output;    // standard output, exactly as written
    std::string errors;    // standard error
};

enum class run_as { caller, unprivileged };

struct run_options {
    // With run_as::unprivileged a program started by root runs as user and
    // group 65534 (nobody), so that file permissions apply to it as they do
    // to any user.
    run_as who = run_as::caller;
    bool close_input = false;   // start with descriptor 0 closed
    bool close_output = false;  // start with descriptor 1 closed
    std::string output_file = {};  // standard output to this file (say a test_device), not captured
    bool output_file_kept = false;  // ... opened as `1<> FILE` does: for reading and writing, not emptied
    bool output_file_appended = false;  // ... opened as `>> FILE` does: written at its end, not emptied
    // Standard output through a pipe of which only this many bytes are read
    // before it is closed, as `| head -c N` does.
    std::size_t output_pipe_bytes = SIZE_MAX;
    std::vector<std::string> environment = {};  // NAME=VALUE added for the run
    std::size_t address_space_limit = 0;   // bytes, as `ulimit -v`; 0 for none
    // Called with the program's process id as soon as it is started, to act
    // on it while it runs (send it a signal, say); the run then waits for the
    // program's end. It must not reap the program.
    std::function<void(int)> while_running = {};
};

program_result run_program(const std::string& program, const std::vector<std::string>& arguments,
                           const std::filesystem::path& working_directory, const run_options& options = {});

// The full path of a program found on PATH, or empty.
std::string find_on_path(const std::string& program);

// The library that fails or shortens reads of one file (tests/read_fault_shim.cpp):
// the environment for a run with it preloaded. `file` is matched against
// the end of the path read from; `mode` is "eio" (every read from byte
// `after` on fails) or "truncate" (once `after` bytes are read, the file is
// cut to `truncate_to` bytes).
std::vector<std::string> read_fault(const std::string& file, const std::string& mode, std::size_t after,
                                    std::size_t truncate_to = 0);

// A fresh directory under the system's temporary directory, removed again
// with everything in it.
class scratch_directory {
public:
    scratch_directory();
    scratch_directory(const scratch_directory&) = delete;
    scratch_directory& operator=(const scratch_directory&) = delete;
    ~scratch_directory();

    const std::filesystem::path& path() const { return path_; }
    // Lets every user into the directory (for unprivileged runs).
    void open_to_all() const;
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// A character device for a test to write into, link to or name in a
// file's place. A process that may change /dev's entries (root) gets a node
// of its own in `dir`: a program that went wrong could otherwise rename a
// file over the machine's /dev/full or /dev/null, which every other program
// needs. Anyone else gets the machine's, which they cannot replace.
enum class device { null, full };
std::filesystem::path test_device(const scratch_directory& dir, device kind);

void write_file(const std::filesystem::path& path, const std::string& bytes);
std::string read_file(const std::filesystem::path& path);
// The names in a directory, hidden ones included.
std::set<std::string> names_in(const std::filesystem::path& directory);

// Shows where two byte strings first differ, with the bytes around it
// escaped, for assertion messages.
std::string describe_difference(const std::string& expected, const std::string& actual);

// End-to-end runs of one program, each test in a scratch directory of its own.
class program_test : public ::testing::Test {
protected:
    explicit program_test(std::string program) : program_(std::move(program)) {}
    program_result run(const std::vector<std::string>& arguments = {}, const run_options& options = {})
    {
        return run_program(program_, arguments, dir.path(), options);
    }
    static void expect_bytes(const std::string& expected, const std::string& actual)
    {
        EXPECT_EQ(expected, actual) << describe_difference(expected, actual);
    }
    scratch_directory dir;

private:
    std::string program_;
};

}  // namespace testing_support
