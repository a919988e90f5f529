// SPDX-License-Identifier: MIT
// End-to-end runs of the sizefix binary on real files: console messages,
// exit status and the rewritten bytes.
#include "program_runner.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace {

using testing_support::mail_header;
using testing_support::read_file;
using testing_support::write_file;
namespace fs = std::filesystem;

// Two messages with wrong fields, and the same file repaired.
const std::string broken = mail_header("??????") + "\r\nabcde\r\n" + mail_header("xxxxxx") + "\r\n";
// The length covers the header too and counts each CR LF as one. The first message has a header of
// 45 bytes and 9 more, 54 in all with two line ends, which gives 52; the second has 45 + 2 = 47
// bytes with one line end, which gives 46. The field keeps its six characters, so a repair leaves
// the file's size as it was.
const std::string repaired = mail_header("000052") + "\r\nabcde\r\n" + mail_header("000046") + "\r\n";

// Each test puts its files into dir, starts the real binary through run() with names relative to
// that directory, and then compares console output, exit status and file contents. Across the
// tests the status is 0 when nothing is amiss, 1 for wrong lengths found by --check or for a call
// without names, and 2 when a file could not be fully handled or the call was wrong.
class SizefixRun : public testing_support::program_test {
protected:
    SizefixRun() : program_test(SIZEFIX_PROGRAM) {}
};

// A call without names puts its message on standard output and ends with 1, whereas an unknown
// option ends with 2 and writes to standard error.
TEST_F(SizefixRun, WithoutArgumentsShowsTheUsage)
{
    auto result = run({});
    EXPECT_EQ(result.exit_status, 1);
    expect_bytes("Fehler: SIZEFIX FILENAME [...]\r\n", result.output);
}

// A mistyped option was once looked for as a file, and the other names
// were repaired all the same.
TEST_F(SizefixRun, RefusesAnUnknownOptionBeforeTouchingAnyFile)
{
    const std::string usage_lines = "Aufruf: SIZEFIX DATEI [DATEI ...]\r\n"
                                    "       SIZEFIX --check DATEI [DATEI ...]\r\n";
    write_file(dir / "B.MAI", broken);
    // The bad option comes first in one row and after the file name in two. Those two show that
    // the whole command line is checked before work on B.MAI begins. "--check=yes" is refused
    // because --check takes no value.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--chek", "B.MAI"}, {"B.MAI", "-c"}, {"B.MAI", "--check=yes"}}) {
        SCOPED_TRACE(arguments[0] + " " + arguments[1]);
        auto result = run(arguments);
        EXPECT_EQ(result.exit_status, 2);
        EXPECT_EQ(result.output, "");
        // Picks whichever argument is not the file name, as the message must quote the option just
        // as it was typed.
        const std::string& option = arguments[0] == "B.MAI" ? arguments[1] : arguments[0];
        expect_bytes("Fehler: unbekannte Option " + option + "\r\n" + usage_lines, result.errors);
        expect_bytes(broken, read_file(dir / "B.MAI"));
    }
    // After "--" it is a name; so is a lone '-'.
    write_file(dir / "-c", broken);
    // "--" itself is consumed. "-c" exists and is repaired, while no file "-" was made, so the
    // missing one sets the status to 2 without undoing the repair.
    auto result = run({"--", "-c", "-"});
    EXPECT_EQ(result.exit_status, 2);
    expect_bytes("-c fertig.\r\nDatei - nicht gefunden.\r\n", result.output);
    expect_bytes(repaired, read_file(dir / "-c"));
}

TEST_F(SizefixRun, RepairsEachFileAndGoesOnAfterAMissingOne)
{
    write_file(dir / "B.MAI", broken);
    // The missing name comes first on purpose: B.MAI being repaired shows that the loop goes on,
    // and the status of 2 that the later success does not reset it.
    auto result = run({"A.MAI", "B.MAI"});
    EXPECT_EQ(result.exit_status, 2);
    expect_bytes("Datei A.MAI nicht gefunden.\r\nB.MAI fertig.\r\n", result.output);
    expect_bytes(repaired, read_file(dir / "B.MAI"));

    // The file was repaired by the run before, so there is nothing left to correct. The message is
    // the same either way; the status is now 0 because no name is missing.
    result = run({"B.MAI"});
    EXPECT_EQ(result.exit_status, 0);
    expect_bytes("B.MAI fertig.\r\n", result.output);
}

TEST_F(SizefixRun, ARepairedFileIsNotWrittenAgain)
{
    write_file(dir / "OK.MAI", repaired);
    // A time far in the past makes any write visible. With the time from write_file just above, a
    // rewrite within the same second would leave tv_sec unchanged and go unnoticed.
    struct timespec old_times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "OK.MAI").c_str(), old_times, 0), 0);
    auto result = run({"OK.MAI"});
    EXPECT_EQ(result.exit_status, 0);
    struct stat st;
    ASSERT_EQ(::stat((dir / "OK.MAI").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1'000'000'000);
    expect_bytes(repaired, read_file(dir / "OK.MAI"));
}

// The fields are written through a window mapped onto the file, not by
// write(2): the file's time must still tell a backup that it changed.
TEST_F(SizefixRun, ARepairedFileHasANewModificationTime)
{
    write_file(dir / "A.MAI", broken);
    // Set back for the comparison below: a file created and repaired within one second would show
    // the same tv_sec before and after.
    struct timespec old_times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "A.MAI").c_str(), old_times, 0), 0);
    auto result = run({"A.MAI"});
    EXPECT_EQ(result.exit_status, 0);
    struct stat st;
    ASSERT_EQ(::stat((dir / "A.MAI").c_str(), &st), 0);
    EXPECT_GT(st.st_mtim.tv_sec, 1'000'000'000);
    expect_bytes(repaired, read_file(dir / "A.MAI"));
}

TEST_F(SizefixRun, ReportsFilesThatAreNoMailFilesAndLeavesThemAlone)
{
    write_file(dir / "EMPTY.MAI", "");
    write_file(dir / "CR.MAI", "\r\r\r");
    // An SOH further down does not make a mail file; here it follows a line of plain text.
    write_file(dir / "TEXT.MAI", "Hello\r\n\x01");
    // A complete header follows, but the byte 0x1A in front is enough to have the file refused,
    // and its field of letters must stay as it is.
    write_file(dir / "Z.MAI", "\x1A\x01" + mail_header("aaaaaa"));
    auto result = run({"EMPTY.MAI", "CR.MAI", "TEXT.MAI", "Z.MAI"});
    EXPECT_EQ(result.exit_status, 2);
    expect_bytes("EMPTY.MAI ist keine PMS-Maildatei!\r\nCR.MAI ist keine PMS-Maildatei!\r\n"
                 "TEXT.MAI ist keine PMS-Maildatei!\r\nZ.MAI ist keine PMS-Maildatei!\r\n",
                 result.output);
    EXPECT_EQ(read_file(dir / "CR.MAI"), "\r\r\r");
    EXPECT_EQ(read_file(dir / "Z.MAI"), "\x1A\x01" + mail_header("aaaaaa"));
}

TEST_F(SizefixRun, FieldsThatCannotHoldTheLengthAreReportedAndSkipped)
{
    // The first header line is too short to hold the six digits. The message is reported and left
    // alone, but the next one still gets its 000046, so one bad header does not end the work on a
    // file. The status becomes 2 although the file ends with "fertig.".
    std::string file = mail_header("", 38) + "\r\nbody\r\n" + mail_header("aaaaaa") + "\r\n";
    write_file(dir / "S.MAI", file);
    auto result = run({"S.MAI"});
    EXPECT_EQ(result.exit_status, 2);
    expect_bytes("S.MAI: Nachricht bei Byte 0: Kopfzeile zu kurz, Laenge nicht eingetragen.\r\n"
                 "S.MAI fertig.\r\n",
                 result.output);
    expect_bytes(mail_header("", 38) + "\r\nbody\r\n" + mail_header("000046") + "\r\n", read_file(dir / "S.MAI"));

    // 45 bytes of header, one line end counted as 1 and 1,200,000 of body give 1,200,046, seven
    // digits for a field of six. Cutting the number down would enter a wrong length, so nothing is
    // entered.
    write_file(dir / "L.MAI", mail_header("aaaaaa") + "\r\n" + std::string(1'200'000, 'b'));
    result = run({"L.MAI"});
    EXPECT_EQ(result.exit_status, 2);
    expect_bytes("L.MAI: Nachricht bei Byte 0: Laenge 1200046 hat mehr als sechs Stellen, nicht "
                 "eingetragen.\r\nL.MAI fertig.\r\n",
                 result.output);
}

TEST_F(SizefixRun, OnlyRegularFilesAreOpened)
{
    fs::create_directory(dir / "DIR.MAI");
    // A FIFO has no writer here, so a plain blocking open for reading would wait forever; it has
    // to be refused before that.
    ASSERT_EQ(::mkfifo((dir / "FIFO.MAI").c_str(), 0600), 0);
    write_file(dir / "REAL.MAI", broken);
    // The target is relative to the directory that holds the link, so it names REAL.MAI beside it.
    // A link to a regular file is accepted, and the message uses the link's name.
    fs::create_symlink("REAL.MAI", dir / "LINK.MAI");
    auto result = run({"DIR.MAI", "FIFO.MAI", "/dev/null", "", "LINK.MAI"});
    EXPECT_EQ(result.exit_status, 2);
    expect_bytes("Datei DIR.MAI nicht gefunden.\r\nDatei FIFO.MAI nicht gefunden.\r\n"
                 "Datei /dev/null nicht gefunden.\r\nDatei  nicht gefunden.\r\nLINK.MAI fertig.\r\n",
                 result.output);
    // The console's words are as they always were; why, on standard error.
    expect_bytes("Grund: DIR.MAI: " + std::string(std::strerror(EISDIR)) +
                     "\r\nGrund: FIFO.MAI: keine regulaere Datei\r\n"
                     "Grund: /dev/null: keine regulaere Datei\r\nGrund: : " +
                     std::string(std::strerror(ENOENT)) + "\r\n",
                 result.errors);
    expect_bytes(repaired, read_file(dir / "REAL.MAI"));  // through the link
}

// A read error once ended the work on a file with "Lesefehler" and no word
// of what failed.
TEST_F(SizefixRun, AReadErrorIsReportedWithTheSystemsReason)
{
    for (bool check : {false, true}) {
        SCOPED_TRACE(check ? "checking" : "repairing");
        write_file(dir / "A.MAI", broken);
        std::vector<std::string> arguments{"A.MAI"};
        if (check)
            arguments.insert(arguments.begin(), "--check");
        // The fault strikes after 10 bytes, before the first length field at byte 35 has been
        // reached. That is why the file must be unchanged in both modes, even when repairing.
        auto result = run(arguments, {.environment = testing_support::read_fault("/A.MAI", "eio", 10)});
        EXPECT_EQ(result.exit_status, 2);
        expect_bytes(check ? "A.MAI: Lesefehler, Datei nur teilweise geprueft.\r\n"
                           : "A.MAI: Lesefehler, Datei nur teilweise bearbeitet.\r\n",
                     result.output);
        // strerror supplies the expected text, so the test does not depend on one C library's
        // wording.
        expect_bytes("Grund: A.MAI: " + std::string(std::strerror(EIO)) + "\r\n", result.errors);
        expect_bytes(broken, read_file(dir / "A.MAI"));
    }
}

// The names a pattern matched were once handled in the file system's own
// order, which differs from run to run and machine to machine.
TEST_F(SizefixRun, WildcardsExpandSortedByNameWithTheDirectoryPart)
{
    // A directory whose name fits the pattern. It must not turn up in the output, and neither may
    // the dangling link nor the hidden file made below.
    fs::create_directories(dir / "box" / "sub.mai");
    for (const char* name : {"m.mai", "b.mai", "Z.mai", "c.txt", "a.mai", "k.mai", "y.mai", "d.mai", ".hidden.mai"})
        write_file(dir / "box" / name, broken);
    // link.mai leads to a.mai, which sorts before it and is already repaired when the link's turn
    // comes; it is still listed under its own name.
    fs::create_symlink("a.mai", dir / "box" / "link.mai");
    fs::create_symlink("nowhere", dir / "box" / "dangling.mai");

    // The first pattern matches, the second matches nothing, and the third has its wildcard in the
    // directory part, where it is not expanded. A pattern without a result is reported as a
    // missing file and makes the status 2. The expected order goes by byte value, so Z comes
    // before a.
    auto result = run({"box/*.mai", "box/*.none", "b?x/*.mai"});
    EXPECT_EQ(result.exit_status, 2);
    expect_bytes("box/Z.mai fertig.\r\nbox/a.mai fertig.\r\nbox/b.mai fertig.\r\nbox/d.mai fertig.\r\n"
                 "box/k.mai fertig.\r\nbox/link.mai fertig.\r\nbox/m.mai fertig.\r\nbox/y.mai fertig.\r\n"
                 "Datei box/*.none nicht gefunden.\r\nDatei b?x/*.mai nicht gefunden.\r\n",
                 result.output);
    expect_bytes(broken, read_file(dir / "box" / "c.txt"));
    expect_bytes(broken, read_file(dir / "box" / ".hidden.mai"));
    expect_bytes(repaired, read_file(dir / "box" / "b.mai"));

    // A leading dot has to be written out in the pattern: "*.mai" passed this file over, ".h*"
    // finds it.
    result = run({"box/.h*"});
    expect_bytes("box/.hidden.mai fertig.\r\n", result.output);
}

TEST_F(SizefixRun, ABackslashQuoteKeepsAPatternLiteral)
{
    // Without the C++ escapes the name is x\"*.MAI; the backslash, the quote and the star are part
    // of the file's name, and the message repeats them unchanged.
    write_file(dir / "x\\\"*.MAI", broken);
    auto result = run({"x\\\"*.MAI"});
    expect_bytes("x\\\"*.MAI fertig.\r\n", result.output);
}

TEST_F(SizefixRun, HelpAndVersionTouchNoFile)
{
    // A file with the option's own name exists, so taking the argument for a name would show as a
    // change in its contents.
    write_file(dir / "--help", broken);
    for (const char* option : {"--help", "-h", "--version"}) {
        SCOPED_TRACE(option);
        auto result = run({option});
        EXPECT_EQ(result.exit_status, 0);
        // The third character tells the options apart: 'v' in --version, 'h' in --help, and in
        // "-h" the terminating zero, which may still be read. Just the start of the version is
        // compared, so a later 1.x release does not break the test.
        EXPECT_NE(result.output.find(option[2] == 'v' ? "SIZEFIX 1." : "--check"), std::string::npos);
    }
    expect_bytes(broken, read_file(dir / "--help"));
    // Anywhere before "--", as divaviv takes them: once "unbekannte Option".
    write_file(dir / "B.MAI", broken);
    // The real file stands before the option in each row; help and version must be noticed before
    // any name is worked on.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"B.MAI", "--help"}, {"--check", "B.MAI", "-h"}, {"B.MAI", "--version"}}) {
        SCOPED_TRACE(arguments[1]);
        auto result = run(arguments);
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_NE(result.output.find(arguments.back() == "--version" ? "SIZEFIX 1." : "--check"), std::string::npos);
        expect_bytes(broken, read_file(dir / "B.MAI"));
    }
}

TEST_F(SizefixRun, CheckReportsWrongFieldsAndWritesNothing)
{
    // The messages start at bytes 0, 54 and 101 (54 + 47). The first field holds an SOH, which
    // must not be taken for the start of another message, and a byte above ASCII. Both are printed
    // as '?', while the trailing space is printed as it is. The second field is right and must not
    // be mentioned; the third header is too short.
    std::string wrong = mail_header("00\x01x\xC4 ") + "\r\nabcde\r\n" + mail_header("000046") + "\r\n" +
                        mail_header("", 38) + "\r\n";
    write_file(dir / "W.MAI", wrong);
    write_file(dir / "R.MAI", repaired);
    write_file(dir / "N.MAI", "no mail\r\n");
    // Without write permission the check can succeed just by opening the file for reading. Run as
    // root, the permission bits do not hold a program back, and this proves less.
    fs::permissions(dir / "R.MAI", fs::perms::owner_read);

    auto result = run({"--check", "R.MAI"});
    EXPECT_EQ(result.exit_status, 0);
    expect_bytes("R.MAI geprueft.\r\n", result.output);

    result = run({"--check", "W.MAI", "R.MAI"});
    // A header too short for the field counts as a finding here and gives 1; the same header in a
    // repair gives 2, because there the work could not be done.
    EXPECT_EQ(result.exit_status, 1);
    expect_bytes("W.MAI: Nachricht bei Byte 0: Laenge 000052, eingetragen 00?x? \r\n"
                 "W.MAI: Nachricht bei Byte 101: Kopfzeile zu kurz, Laenge nicht eingetragen.\r\n"
                 "W.MAI geprueft.\r\nR.MAI geprueft.\r\n",
                 result.output);
    expect_bytes(wrong, read_file(dir / "W.MAI"));

    // W.MAI alone would give 1; a file that is no mail file and a missing one raise that to 2, so
    // a script can tell wrong lengths from files that were not checked.
    result = run({"--check", "W.MAI", "N.MAI", "GONE.MAI"});
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_NE(result.output.find("N.MAI ist keine PMS-Maildatei!\r\nDatei GONE.MAI nicht gefunden.\r\n"),
              std::string::npos);

    // Without a file name the check is a wrong call, not a wrong length.
    result = run({"--check"});
    // The same line as for a call without arguments, but with 2: in a check, 1 already means that
    // wrong lengths were found.
    EXPECT_EQ(result.exit_status, 2);
    expect_bytes("Fehler: SIZEFIX FILENAME [...]\r\n", result.output);
}

// "sizefix x.mai --check" once repaired x.mai, then reported a missing file
// named --check.
TEST_F(SizefixRun, CheckAnywhereBeforeTwoDashesChecksEveryName)
{
    write_file(dir / "X.MAI", broken);
    // A file really named --check, so that treating the option as a name would not end in a mere
    // "nicht gefunden".
    write_file(dir / "--check", broken);
    auto result = run({"X.MAI", "--check"});
    EXPECT_EQ(result.exit_status, 1);
    expect_bytes("X.MAI: Nachricht bei Byte 0: Laenge 000052, eingetragen ??????\r\n"
                 "X.MAI: Nachricht bei Byte 54: Laenge 000046, eingetragen xxxxxx\r\nX.MAI geprueft.\r\n",
                 result.output);
    expect_bytes(broken, read_file(dir / "X.MAI"));

    // After "--" every argument is a name, a second "--" too.
    result = run({"--check", "--", "--check"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.output.find("--check geprueft.\r\n"), std::string::npos);
    expect_bytes(broken, read_file(dir / "--check"));
    // With "--" in front, --check no longer switches to checking, and the file is repaired. The
    // last "--" is a name without a file, hence the 2.
    result = run({"--", "--check", "--"});
    EXPECT_EQ(result.exit_status, 2);
    expect_bytes("--check fertig.\r\nDatei -- nicht gefunden.\r\n", result.output);
    expect_bytes(repaired, read_file(dir / "--check"));

    // "--" alone names no file and is handled like a call without arguments, status 1 included.
    result = run({"--"});
    EXPECT_EQ(result.exit_status, 1);
    expect_bytes("Fehler: SIZEFIX FILENAME [...]\r\n", result.output);
}

}  // namespace
