// SPDX-License-Identifier: MIT
// sizefix run while another program is at work on the same file: one that
// rewrites or appends to it meanwhile, one that holds a lock on it, and a
// signal that stops sizefix in the middle of a write. The preloaded fault
// shim makes each of them happen at a chosen read, or while a chosen window
// onto the file is mapped.
#include "program_runner.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using testing_support::mail_header;
using testing_support::read_fault;
using testing_support::read_file;
using testing_support::write_file;

const std::string message = mail_header("??????") + "\r\nabcde\r\n";  // 54 bytes, length 52
constexpr std::size_t message_size = 54;

std::string messages(std::size_t count)
{
    std::string file;
    for (std::size_t i = 0; i < count; ++i)
        file += message;
    return file;
}

// `actual` must be `left` (the file as the other program left it, or the
// original) but for fields of the original's `count` messages, each holding
// either what `left` holds there or the whole new length. Returns the number
// of fields that hold the new length, or -1 with a failure.
int fields_written(const std::string& left, const std::string& actual, std::size_t count)
{
    if (actual.size() != left.size()) {
        ADD_FAILURE() << "size " << actual.size() << ", expected " << left.size();
        return -1;
    }
    int written = 0;
    std::string rest = actual;
    for (std::size_t m = 0; m < count; ++m) {
        std::size_t at = m * message_size + 35;
        if (at + 6 > left.size())
            break;
        if (actual.compare(at, 6, left, at, 6) == 0)
            continue;
        if (actual.compare(at, 6, "000052") != 0) {
            ADD_FAILURE() << "torn or foreign field at byte " << at << ": " << actual.substr(at, 6);
            return -1;
        }
        ++written;
        rest.replace(at, 6, left, at, 6);
    }
    EXPECT_TRUE(rest == left) << testing_support::describe_difference(left, rest);
    return rest == left ? written : -1;
}

std::vector<std::string> with(std::vector<std::string> environment, const std::vector<std::string>& more)
{
    environment.insert(environment.end(), more.begin(), more.end());
    return environment;
}

class SizefixInterference : public testing_support::program_test {
protected:
    SizefixInterference() : program_test(SIZEFIX_PROGRAM) {}
    // The mtime an old file has: a rewrite now cannot fall in its clock tick.
    void make_old(const std::string& name)
    {
        struct timespec old_times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir / name).c_str(), old_times, 0), 0);
    }
};

// Another program that rewrote the file in one write, or appended to it,
// while sizefix read it once got digits over its bytes, SOHs included, or a
// partial count in its own message's field, and sizefix said "fertig.".
TEST_F(SizefixInterference, AFileChangedWhileItIsReadIsWrittenNoMore)
{
    // Lines of 39 bytes: SOHs fall where the old file's fields were.
    std::string other;
    for (int i = 0; i < 20; ++i)
        other += "\x01" + std::string(36, 'o') + "\r\n";
    const std::string same_size = std::string(3 * message_size, 'x');
    // The start of a message the other program is still writing: its field
    // already holds the length the whole message will have.
    const std::string started = mail_header("000446") + "\r\nfirst line\r\n";
    struct change_case {
        const char* name;
        std::size_t count;  // messages in the original
        std::string mode;   // "rewrite" or "append"
        std::size_t after;  // bytes read before the change
        std::string data;
        bool check;
        // Whether some batches are written before the change is seen.
        bool batches_before;
    };
    const change_case cases[] = {
        {"rewritten longer", 3, "rewrite", 1, other, false, false},
        {"rewritten at the same size", 3, "rewrite", 1, same_size, false, false},
        {"appended to after the last message was read", 3, "append", 3 * message_size, started, false, false},
        {"appended to after some batches were written", 5000, "append", 131'073, message, false, true},
        {"rewritten, checking", 3, "rewrite", 1, other, true, false},
        {"appended to, checking", 3, "append", 3 * message_size, started, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string original = messages(c.count);
        write_file(dir / "A.MAI", original);
        make_old("A.MAI");
        write_file(dir / "B.MAI", message);
        write_file(dir / "DATA", c.data);
        std::vector<std::string> arguments{"A.MAI", "B.MAI"};
        if (c.check)
            arguments.insert(arguments.begin(), "--check");
        auto result = run(arguments, {.environment = with(read_fault("/A.MAI", c.mode, c.after),
                                                           {"READ_FAULT_DATA=" + (dir / "DATA").string()})});
        const std::string left = c.mode == "rewrite" ? c.data : original + c.data;
        std::string lines = c.check ? "A.MAI wurde waehrend der Bearbeitung von einem anderen Programm veraendert, Datei nur teilweise geprueft.\r\n"
                                      "B.MAI: Nachricht bei Byte 0: Laenge 000052, eingetragen ??????\r\n"
                                      "B.MAI geprueft.\r\n"
                                    : "A.MAI wurde waehrend der Bearbeitung von einem anderen Programm veraendert, Datei nur teilweise bearbeitet.\r\n"
                                      "B.MAI fertig.\r\n";
        EXPECT_EQ(result.exit_status, 2);
        int written = fields_written(left, read_file(dir / "A.MAI"), c.count);
        if (c.batches_before) {
            // Whole batches of 256, written while the file was as it was.
            EXPECT_GT(written, 0);
            EXPECT_LT(written, static_cast<int>(c.count));
            EXPECT_EQ(written % 256, 0) << written;
        } else {
            EXPECT_EQ(written, 0);
        }
        EXPECT_EQ(result.output, lines);
        EXPECT_EQ(read_file(dir / "B.MAI"), c.check ? message : mail_header("000052") + "\r\nabcde\r\n");
    }
}

// A stop signal in the middle of a write once killed sizefix with the field
// half written. Now the field being written is finished (here the signal
// comes while the window it is written through is mapped), nothing more is
// written, no other file is opened, and the exit status tells the signal.
TEST_F(SizefixInterference, AStopSignalLetsTheWriteInProgressFinish)
{
    struct signal_case {
        const char* name;
        int signal;
        bool during_write;  // else while the file is being read
        int writes_done;    // the fields written by then
        bool check;
    };
    const signal_case cases[] = {
        {"SIGTERM in the first write", SIGTERM, true, 1, false},
        {"SIGINT in the first write", SIGINT, true, 1, false},
        {"SIGHUP in the first write", SIGHUP, true, 1, false},
        {"SIGINT while reading", SIGINT, false, 0, false},
        {"SIGTERM while checking", SIGTERM, false, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string original = messages(3);
        write_file(dir / "A.MAI", original);
        write_file(dir / "B.MAI", message);
        const std::vector<std::string> fault =
            c.during_write ? std::vector<std::string>{"WRITE_FAULT_SIGNAL=" + std::to_string(c.signal), "WRITE_FAULT_ON=1"}
                           : std::vector<std::string>{"READ_FAULT_SIGNAL=" + std::to_string(c.signal)};
        std::vector<std::string> arguments{"A.MAI", "B.MAI"};
        if (c.check)
            arguments.insert(arguments.begin(), "--check");
        auto result =
            run(arguments, {.environment = with(read_fault("/A.MAI", c.during_write ? "none" : "signal", 1), fault)});
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.exit_status, 128 + c.signal);
        EXPECT_EQ(result.output, c.check ? "A.MAI: abgebrochen, Datei nur teilweise geprueft.\r\n"
                                         : "A.MAI: abgebrochen, Datei nur teilweise bearbeitet.\r\n");
        EXPECT_EQ(fields_written(original, read_file(dir / "A.MAI"), 3), c.writes_done);
        EXPECT_EQ(read_file(dir / "B.MAI"), message);
    }
}

// A lock that another program holds on the whole file, as sizefix itself
// takes one: a write lock keeps everyone out, a read lock only the repair.
// A flock(2) lock, which mailbox programs take too, was once not seen.
TEST_F(SizefixInterference, AFileLockedByAnotherProgramIsSkipped)
{
    struct lock_case {
        const char* name;
        // F_OFD_SETLK: the open file's lock; F_SETLK: the process's; 0: a flock(2) lock
        int command;
        short type;
        bool check;
        bool busy;
    };
    const lock_case cases[] = {
        {"write lock, repair", F_OFD_SETLK, F_WRLCK, false, true},
        {"write lock, check", F_OFD_SETLK, F_WRLCK, true, true},
        {"read lock, repair", F_OFD_SETLK, F_RDLCK, false, true},
        {"read lock, check", F_OFD_SETLK, F_RDLCK, true, false},
        {"process write lock, repair", F_SETLK, F_WRLCK, false, true},
        {"process read lock, check", F_SETLK, F_RDLCK, true, false},
        {"flock exclusive, repair", 0, F_WRLCK, false, true},
        {"flock exclusive, check", 0, F_WRLCK, true, true},
        {"flock shared, repair", 0, F_RDLCK, false, true},
        {"flock shared, check", 0, F_RDLCK, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir / "A.MAI", message);
        make_old("A.MAI");
        write_file(dir / "B.MAI", message);
        int fd = ::open((dir / "A.MAI").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        if (c.command == 0) {
            ASSERT_EQ(::flock(fd, (c.type == F_WRLCK ? LOCK_EX : LOCK_SH) | LOCK_NB), 0);
        } else {
            struct flock lock {};
            lock.l_type = c.type;
            lock.l_whence = SEEK_SET;
            ASSERT_EQ(::fcntl(fd, c.command, &lock), 0);
        }
        std::vector<std::string> arguments{"A.MAI", "B.MAI"};
        if (c.check)
            arguments.insert(arguments.begin(), "--check");
        auto result = run(arguments);
        ::close(fd);

        const std::string found = "Nachricht bei Byte 0: Laenge 000052, eingetragen ??????\r\n";
        std::string a_lines = c.busy ? "A.MAI wird von einem anderen Programm benutzt.\r\n"
                                     : "A.MAI: " + found + "A.MAI geprueft.\r\n";
        std::string b_lines = c.check ? "B.MAI: " + found + "B.MAI geprueft.\r\n" : "B.MAI fertig.\r\n";
        EXPECT_EQ(result.exit_status, c.busy ? 2 : 1);
        EXPECT_EQ(result.output, a_lines + b_lines);
        EXPECT_EQ(read_file(dir / "A.MAI"), message);
        struct stat st;
        ASSERT_EQ(::stat((dir / "A.MAI").c_str(), &st), 0);
        EXPECT_EQ(st.st_mtim.tv_sec, 1'000'000'000);
        EXPECT_EQ(read_file(dir / "B.MAI"), c.check ? message : mail_header("000052") + "\r\nabcde\r\n");
    }
}

}  // namespace
