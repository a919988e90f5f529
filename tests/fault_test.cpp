// SPDX-License-Identifier: MIT
// The real binaries against what batch runs and failing machines bring:
// FIFOs, files they may not read or write, files beyond 4 GiB, binary
// garbage, closed standard descriptors, a full or closed standard output,
// failing reads, files shortened by another program, too little memory.
#include "program_runner.h"
#include "station_fixtures.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using testing_support::device;
using testing_support::mail_header;
using testing_support::read_fault;
using testing_support::read_file;
using testing_support::run_as;
using testing_support::run_options;
using testing_support::run_program;
using testing_support::scratch_directory;
using testing_support::test_device;
using testing_support::write_file;
namespace fs = std::filesystem;

using testing_support::banner;
using testing_support::good_line;
using testing_support::good_result;
using testing_support::station_list;

std::string repeated(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

TEST(Faults, DivavivReadsAStationListFromAFifo)
{
    scratch_directory dir;
    ASSERT_EQ(::mkfifo((dir / "VUR.DAT").c_str(), 0600), 0);
    std::thread writer([&] {
        int fd = ::open((dir / "VUR.DAT").c_str(), O_WRONLY);
        const std::string list = "My QTH : JO40HD\r\nDL:Germany:14:51.0:10.0:28\r\n";
        if (fd >= 0) {
            (void)!::write(fd, list.data(), list.size());
            ::close(fd);
        }
    });
    auto result = run_program(DIVAVIV_PROGRAM, {}, dir.path());
    writer.join();
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(read_file(dir / "VUR.ERG"), "DL 136 45 14 28 Germany\r\n");
}

TEST(Faults, DivavivReportsAStationListItMayNotRead)
{
    scratch_directory dir;
    dir.open_to_all();
    write_file(dir / "VUR.DAT", "My QTH : JO40HD\r\n");
    fs::permissions(dir / "VUR.DAT", fs::perms::none);
    auto result = run_program(DIVAVIV_PROGRAM, {}, dir.path(), {.who = run_as::unprivileged});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.output, banner + "Error: VUR.DAT konnte nicht zum Lesen geoeffnet werden\r\n");
    EXPECT_TRUE(fs::exists(dir / "VUR.ERG"));  // created all the same
}

TEST(Faults, SizefixLeavesAReadOnlyMailFileAlone)
{
    scratch_directory dir;
    dir.open_to_all();
    const std::string mail = testing_support::mail_header("??????") + "\r\nbody\r\n";
    write_file(dir / "RO.MAI", mail);
    fs::permissions(dir / "RO.MAI", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    auto result = run_program(SIZEFIX_PROGRAM, {"RO.MAI"}, dir.path(), {.who = run_as::unprivileged});
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.output, "Datei RO.MAI nicht gefunden.\r\n");
    EXPECT_EQ(result.errors, "Grund: RO.MAI: " + std::string(std::strerror(EACCES)) + "\r\n");
    EXPECT_EQ(read_file(dir / "RO.MAI"), mail);
}

TEST(Faults, SizefixWritesAFieldBeyondFourGibibytes)
{
    scratch_directory dir;
    const std::string header = testing_support::mail_header("??????");
    const std::int64_t second = (std::int64_t{1} << 32) + 1000;
    {
        // The body of the first message is a hole: zero bytes, stored as nothing.
        int fd = ::open((dir / "BIG.MAI").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        std::string first = header + "\r\n";
        ASSERT_EQ(::pwrite(fd, first.data(), first.size(), 0), static_cast<ssize_t>(first.size()));
        std::string last = header + "\r\nend\r\n";
        ASSERT_EQ(::pwrite(fd, last.data(), last.size(), second), static_cast<ssize_t>(last.size()));
        ::close(fd);
    }
    auto result = run_program(SIZEFIX_PROGRAM, {"BIG.MAI"}, dir.path());
    EXPECT_EQ(result.exit_status, 2);  // the first length has ten digits
    EXPECT_EQ(result.output, "BIG.MAI: Nachricht bei Byte 0: Laenge " + std::to_string(second - 1) +
                                 " hat mehr als sechs Stellen, nicht eingetragen.\r\nBIG.MAI fertig.\r\n");
    int fd = ::open((dir / "BIG.MAI").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    char fields[2][7] = {};
    EXPECT_EQ(::pread(fd, fields[0], 6, 35), 6);
    EXPECT_EQ(::pread(fd, fields[1], 6, second + 35), 6);
    ::close(fd);
    EXPECT_STREQ(fields[0], "??????");
    EXPECT_STREQ(fields[1], "000050");
}

TEST(Faults, DivavivSurvivesBinaryGarbage)
{
    scratch_directory dir;
    std::string list = "My QTH : JO40HD\n";
    testing_support::random_bits random(7);
    for (int i = 0; i < 2'000'000; ++i) {
        std::uint64_t bits = random.next();
        char c = static_cast<char>(bits >> 56);
        list += c == '\x1A' ? '\x1B' : c;  // keep going to the end
        if (bits % 37 == 0)
            list += ':';
    }
    write_file(dir / "VUR.DAT", list);

    // Lines as the program sees them: CRs dropped, text up to a NUL.
    std::size_t expected_lines = 0;
    std::string plain;
    for (char c : list.substr(list.find('\n') + 1))
        if (c != '\r')
            plain += c;
    for (std::size_t start = 0; start < plain.size();) {
        std::size_t end = plain.find('\n', start);
        if (end == std::string::npos)
            end = plain.size();
        std::string line = plain.substr(start, end - start);
        line = line.substr(0, line.find('\0'));
        expected_lines += line.size() > 10 && line[0] != ' ';
        start = end + 1;
    }

    auto result = run_program(DIVAVIV_PROGRAM, {}, dir.path());
    EXPECT_EQ(result.exit_status, 0);
    std::string erg = read_file(dir / "VUR.ERG");
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = erg.find("\r\n", at)) != std::string::npos; at += 2)
        ++lines;
    EXPECT_EQ(lines, expected_lines);
    EXPECT_NE(result.output.find("\r\nKonvertierung beendet\r\n"), std::string::npos);
}

// Started with a standard descriptor closed, a program once opened its
// files as that descriptor, and its console text, once the buffer was full,
// went into them.
TEST(Faults, NoFileIsOpenedAsAStandardDescriptor)
{
    scratch_directory dir;
    // Every header too short: 2,000 warnings, far more than a console buffer holds.
    const std::string mail = repeated("\x01short\r\n", 2000);
    write_file(dir / "A.MAI", mail);
    auto result = run_program(SIZEFIX_PROGRAM, {"A.MAI"}, dir.path(), {.close_output = true});
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(read_file(dir / "A.MAI"), mail);

    write_file(dir / "VUR.DAT", station_list(10'000));
    result = run_program(DIVAVIV_PROGRAM, {}, dir.path(), {.close_input = true, .close_output = true});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(read_file(dir / "VUR.ERG"), repeated(good_result, 10'000));
    EXPECT_EQ(read_file(dir / "VUR.DAT"), station_list(10'000));
}

// A failed write to standard output was once lost, or killed the program
// by SIGPIPE with its result file cut short.
TEST(Faults, AFailedWriteToStandardOutputIsReportedAfterAllFileWork)
{
    scratch_directory dir;
    // The system's reason follows: the disk is full, or the pipe's reader gone.
    const std::string full_disk = "Grund: Standardausgabe: " + std::string(std::strerror(ENOSPC)) + "\r\n";
    const std::string no_reader = "Grund: Standardausgabe: " + std::string(std::strerror(EPIPE)) + "\r\n";
    const std::string divaviv_error = "Error: Standardausgabe konnte nicht geschrieben werden\r\n";
    const std::string sizefix_error = "Fehler: Standardausgabe konnte nicht geschrieben werden\r\n";
    const std::string broken = mail_header("??????") + "\r\nabcde\r\n";
    const std::string repaired = mail_header("000052") + "\r\nabcde\r\n";
    write_file(dir / "VUR.DAT", station_list(10'000));
    const run_options full{.output_file = test_device(dir, device::full).string()};
    const run_options pipe_closed_early{.output_pipe_bytes = 100};

    struct failure_case {
        const char* name;
        const char* program;
        std::vector<std::string> arguments;
        run_options options;
        int status;
        std::string message;
    };
    const failure_case cases[] = {
        {"divaviv > /dev/full", DIVAVIV_PROGRAM, {}, full, 1, divaviv_error + full_disk},
        {"divaviv | head -c 100", DIVAVIV_PROGRAM, {}, pipe_closed_early, 1, divaviv_error + no_reader},
        {"divaviv --help > /dev/full", DIVAVIV_PROGRAM, {"--help"}, full, 1, divaviv_error + full_disk},
        {"divaviv --version > /dev/full", DIVAVIV_PROGRAM, {"--version"}, full, 1, divaviv_error + full_disk},
        {"sizefix > /dev/full", SIZEFIX_PROGRAM, {"A.MAI"}, full, 2, sizefix_error + full_disk},
        {"sizefix --check > /dev/full", SIZEFIX_PROGRAM, {"--check", "A.MAI"}, full, 2, sizefix_error + full_disk},
        {"sizefix --help > /dev/full", SIZEFIX_PROGRAM, {"--help"}, full, 2, sizefix_error + full_disk},
        {"sizefix --version > /dev/full", SIZEFIX_PROGRAM, {"--version"}, full, 2, sizefix_error + full_disk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir / "VUR.ERG");
        write_file(dir / "A.MAI", broken);
        auto result = run_program(c.program, c.arguments, dir.path(), c.options);
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.exit_status, c.status);
        EXPECT_EQ(result.errors, c.message);
        if (c.arguments.empty()) {
            EXPECT_EQ(read_file(dir / "VUR.ERG"), repeated(good_result, 10'000));
        }
        if (c.arguments == std::vector<std::string>{"A.MAI"}) {
            EXPECT_EQ(read_file(dir / "A.MAI"), repaired);
        }
    }
}

// A read error in the middle of the list once ended it like its end:
// "Konvertierung beendet" and exit status 0, most lines missing.
TEST(Faults, AStationListThatCannotBeReadToItsEndIsAFailure)
{
    scratch_directory dir;
    write_file(dir / "VUR.DAT", station_list(100));
    write_file(dir / "VUR.ERG", "old\r\n");
    // 1000 bytes hold the header and 35 whole records; the 36th is cut short.
    auto result = run_program(DIVAVIV_PROGRAM, {}, dir.path(), {.environment = read_fault("/VUR.DAT", "eio", 1000)});
    EXPECT_EQ(result.exit_status, 1);
    const std::string tail = "Zeilen: 35\r\r\nError: VUR.DAT konnte nicht vollstaendig gelesen werden\r\n";
    ASSERT_GE(result.output.size(), tail.size());
    EXPECT_EQ(result.output.substr(result.output.size() - tail.size()), tail);
    EXPECT_EQ(read_file(dir / "VUR.ERG"), repeated(good_result, 35));

    // Both at once: the write message, then the read message.
    fs::create_symlink(test_device(dir, device::full), dir / "FULL.ERG");
    result = run_program(DIVAVIV_PROGRAM, {"vur.dat", "full.erg"}, dir.path(),
                         {.environment = read_fault("/VUR.DAT", "eio", 1000)});
    EXPECT_EQ(result.exit_status, 1);
    const std::string both = "\r\nError: FULL.ERG konnte nicht vollstaendig geschrieben werden\r\n"
                             "Error: VUR.DAT konnte nicht vollstaendig gelesen werden\r\n";
    ASSERT_GE(result.output.size(), both.size());
    EXPECT_EQ(result.output.substr(result.output.size() - both.size()), both);
}

// A line too long for the memory once aborted the run with an empty result
// file, the lines converted before it lost.
TEST(Faults, ALineTooLongForTheMemoryEndsTheRunAsAReadError)
{
    if (PROGRAMS_SANITIZED)
        GTEST_SKIP() << "a sanitizer runtime needs more address space than any limit leaves";
    scratch_directory dir;
    write_file(dir / "VUR.DAT", station_list(3) + "DL:" + std::string(24 << 20, 'n') + ":14:51.0:10.0:28\r\n" + good_line);
    auto result = run_program(DIVAVIV_PROGRAM, {}, dir.path(), {.address_space_limit = std::size_t{32} << 20});
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_status, 1);
    const std::string tail = "Zeilen: 3\r\r\nError: VUR.DAT konnte nicht vollstaendig gelesen werden\r\n";
    ASSERT_GE(result.output.size(), tail.size());
    EXPECT_EQ(result.output.substr(result.output.size() - tail.size()), tail);
    EXPECT_EQ(read_file(dir / "VUR.ERG"), repeated(good_result, 3));
}

// A mail file shortened by another program while it was repaired once grew
// back with a field written past its new end, and was reported done. A cut,
// whether the reader meets it or a look before a batch of writes sees it, is
// another program's change (it was once told as a read error), and nothing
// is written after it.
TEST(Faults, AMailFileShortenedWhileItIsReadNeverGrowsAndIsReported)
{
    scratch_directory dir;
    const std::string wrong = mail_header("??????") + "\r\nabcde\r\n";  // 54 bytes, length 52
    const std::string right = mail_header("000052") + "\r\nabcde\r\n";
    struct shrink_case {
        const char* name;
        const std::string& message;
        int messages;
        std::size_t cut_to;
        std::vector<std::string> arguments;
        std::string console;
    };
    const shrink_case cases[] = {
        {"cut inside the first message", wrong, 2, 20, {"T.MAI"},
         "T.MAI wurde waehrend der Bearbeitung von einem anderen Programm veraendert, Datei nur teilweise bearbeitet.\r\n"},
        {"checking", wrong, 2, 20, {"--check", "T.MAI"},
         "T.MAI wurde waehrend der Bearbeitung von einem anderen Programm veraendert, Datei nur teilweise geprueft.\r\n"},
        // More than one buffer: the cut is seen before the first batch.
        {"cut after many messages", wrong, 3000, 100'000, {"T.MAI"},
         "T.MAI wurde waehrend der Bearbeitung von einem anderen Programm veraendert, Datei nur teilweise bearbeitet.\r\n"},
        // No field to write: only the read sees the cut.
        {"a repaired file cut", right, 2, 20, {"T.MAI"},
         "T.MAI wurde waehrend der Bearbeitung von einem anderen Programm veraendert, Datei nur teilweise bearbeitet.\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = repeated(c.message, c.messages);
        write_file(dir / "T.MAI", file);
        auto result = run_program(SIZEFIX_PROGRAM, c.arguments, dir.path(),
                                  {.environment = read_fault("/T.MAI", "truncate", 1, c.cut_to)});
        EXPECT_EQ(result.exit_status, 2);
        EXPECT_EQ(result.output, c.console);
        EXPECT_EQ(read_file(dir / "T.MAI"), file.substr(0, c.cut_to));
    }
}

}  // namespace
