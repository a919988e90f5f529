#include "program_runner.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

program_result run_program(const std::string& program, const std::vector<std::string>& arguments,
                           const std::filesystem::path& working_directory, run_as who)
{
    std::filesystem::path capture = std::filesystem::temp_directory_path() /
                                    ("program_output_" + std::to_string(::getpid()));
    int out = ::open(capture.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (out < 0)
        throw std::runtime_error("cannot create " + capture.string());

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t child = ::fork();
    if (child == 0) {
        if (who == run_as::unprivileged && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(125);
        if (::chdir(working_directory.c_str()) != 0)
            ::_exit(126);
        int null_in = ::open("/dev/null", O_RDONLY);
        ::dup2(null_in, 0);
        ::dup2(out, 1);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out);
    program_result result;
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        throw std::runtime_error("cannot run " + program);
    if (WIFEXITED(status))
        result.exit_status = WEXITSTATUS(status);
    result.output = read_file(capture);
    std::filesystem::remove(capture);
    return result;
}

scratch_directory::scratch_directory()
{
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
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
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
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

namespace {

std::string escaped(const std::string& bytes, std::size_t from, std::size_t count)
{
    std::string out;
    for (std::size_t i = from; i < bytes.size() && i < from + count; ++i) {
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
    if (i == expected.size() && i == actual.size())
        return "identical";
    std::size_t from = i < 24 ? 0 : i - 24;
    std::ostringstream text;
    text << "first difference at byte " << i << " (sizes " << expected.size() << " and "
         << actual.size() << ")\n  expected: \"" << escaped(expected, from, 64)
         << "\"\n  actual:   \"" << escaped(actual, from, 64) << "\"";
    return text.str();
}

}  // namespace testing_support
