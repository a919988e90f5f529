// Runs a built program in a directory of its own and captures its standard
// output byte for byte, for end-to-end tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct program_result {
    int exit_status = -1;  // -1 when the program did not exit normally
    std::string output;    // standard output, exactly as written
};

enum class run_as { caller, unprivileged };

// With run_as::unprivileged a program started by root runs as user and
// group 65534 (nobody), so that file permissions apply to it as they do to
// any user.
program_result run_program(const std::string& program, const std::vector<std::string>& arguments,
                           const std::filesystem::path& working_directory,
                           run_as who = run_as::caller);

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

void write_file(const std::filesystem::path& path, const std::string& bytes);
std::string read_file(const std::filesystem::path& path);

// Shows where two byte strings first differ, with the bytes around it
// escaped, for assertion messages.
std::string describe_difference(const std::string& expected, const std::string& actual);

// End-to-end runs of one program, each test in a scratch directory of its own.
class program_test : public ::testing::Test {
protected:
    explicit program_test(std::string program) : program_(std::move(program)) {}
    program_result run(const std::vector<std::string>& arguments = {}, run_as who = run_as::caller)
    {
        return run_program(program_, arguments, dir.path(), who);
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
