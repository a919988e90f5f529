// The real binaries against what batch runs meet: FIFOs, files they may not
// read or write, files beyond 4 GiB, and binary garbage.
#include "program_runner.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using testing_support::read_file;
using testing_support::run_as;
using testing_support::run_program;
using testing_support::scratch_directory;
using testing_support::write_file;
namespace fs = std::filesystem;

const std::string banner = "Konvertierung VUR-Datenbank V1.0\r\n";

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
    auto result = run_program(DIVAVIV_PROGRAM, {}, dir.path(), run_as::unprivileged);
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
    auto result = run_program(SIZEFIX_PROGRAM, {"RO.MAI"}, dir.path(), run_as::unprivileged);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.output, "Datei RO.MAI nicht gefunden.\r\n");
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

}  // namespace
