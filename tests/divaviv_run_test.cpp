// SPDX-License-Identifier: MIT
// End-to-end runs of the divaviv binary: console output and result file are
// compared byte for byte, CR LF included.
#include "program_runner.h"
#include "station_fixtures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using testing_support::banner;
using testing_support::counts;
using testing_support::good_line;
using testing_support::good_result;
using testing_support::header_error;
using testing_support::jo40hd_line;
using testing_support::read_file;
using testing_support::station_list;
using testing_support::write_file;


// Writes a station list into the fixture's directory, runs the program there and compares what it
// prints and the result file it leaves. Most lists start with the header for JO40HD, so one good
// line gives the same distance and bearing throughout. Numbers carry over from record to record,
// which makes the order of lines in a test list part of its expected result. Errors of a
// conversion are expected on standard output after the banner, warnings about misread numbers on
// standard error. The last tests cover the import, which prints a list instead of converting one,
// and feed its output back into a conversion.
class DivavivRun : public testing_support::program_test {
protected:
    DivavivRun() : program_test(DIVAVIV_PROGRAM) {}
};

TEST_F(DivavivRun, ConvertsTheTrickyLinesOfAList)
{
    // Three lines give no record: the one with the leading space, the ten digits and the empty
    // one. The byte 0x1A ends the data, as in DOS text files, so the X line after it must not show
    // up. That leaves twelve records.
    write_file(dir / "VUR.DAT",
               "My QTH : JO40HD\r\n"
               "DL:Fed. Rep. of Germany:14:51.0:10.0:28;\r\n"
               "L:longitude 10.0E:9:51.0:10.0E:7\r\n"
               "DL;Fed. Rep. of Germany;14;51.0;10.0;28;\r\n"
               "4U 1ITU:Geneva:14:46.2:6.1:28\r\n"
               " skipped because of the leading space\r\n"
               "0123456789\r\n"
               "\r\n"
               "K:New York:5:40.0:-74.0:8\n"  // a lone LF ends a line too
               "VK:Sydney:30:-33.9:151.2:59\r\n"
               "O:octal and hex:010:60.0:8.625:0x1C\r\n"
               "Z:zero eight:08:8.625:1\r\n"
               "B:big:40000:50.0:8.625:-5\r\n"
               "S:space: 14:51.0:10.0:28\r\n"
               "S::Two Colons:1:51.0:10.0:2\r\n"
               "SAME:At@Home:1:50.1458333333333:8.625:1\r\n"
               "\x1A"
               "X:after the end of the data:1:2:3:4\r\n");
    auto result = run();
    EXPECT_EQ(result.exit_status, 0);
    // The counter runs over the records written, not over the lines of the file, hence 12.
    expect_bytes(banner + jo40hd_line + "VUR.DAT --> VUR.ERG\r\n" + counts(1, 12) +
                     "\r\nKonvertierung beendet\r\n",
                 result.output);
    // Each line holds prefix, distance, bearing, the two numbers and the name. JO40HD stands for
    // the centre of its field, 50.1458 N 8.625 E, so the lines with longitude 8.625 lie due north
    // or south: 60.0 N is 9.854 degrees away, 1096 km at bearing 0. A space in the prefix is
    // written as '@', an '@' in the name as a space. 010 is read as octal 8 and 0x1C as 28; 40000
    // does not fit 16 signed bits and becomes 40000 - 65536 = -25536.
    expect_bytes("DL 136 45 14 28 Fed. Rep. of Germany\r\n"
                 "L 136 45 9 28 longitude 10.0E\r\n"  // longitude and ITU zone carried over
                 "DL 136 45 14 28 Fed. Rep. of Germany\r\n"
                 "4U@1ITU 477 204 14 28 Geneva\r\n"
                 "K 6248 294 5 8 New York\r\n"
                 "VK 16488 74 30 59 Sydney\r\n"
                 "O 1096 0 8 28 octal and hex\r\n"
                 "Z 4687 180 0 1 zero eight\r\n"  // 0, then 8 as the latitude
                 "B 16 180 -25536 -5 big\r\n"
                 "S 16 180 -25536 -5 space\r\n"  // nothing numeric read: all carried over
                 "S 136 45 1 2 Two Colons\r\n"
                 "SAME 0 90 1 1 At Home\r\n",
                 read_file(dir / "VUR.ERG"));
}

// Lists that --strict passes, every number read as written and written out
// whole; each case once passed the suite with a fault in the program.
TEST_F(DivavivRun, StrictPassesListsReadAsWrittenAndKeepsEveryDigit)
{
    const struct {
        const char* name;
        const char* records;  // after the header
        const char* result;
        unsigned lines;
    } cases[] = {
        // Where digit counts change: 10000 km due south (rotctl's qrb gives
        // 10000.1 and 9999.1), zones of four and five digits, and 99999,
        // kept as its low 16 bits.
        {"four and five digits",
         "A:Ten thousand:9999:-39.7832:8.625:10000\r\n"
         "B:Just under:10000:-39.7742:8.625:-10000\r\n"
         "C:Wrapped:99999:-39.7742:8.625:-9999\r\n",
         "A 10000 180 9999 10000 Ten thousand\r\n"
         "B 9999 180 10000 -10000 Just under\r\n"
         "C 9999 180 -31073 -9999 Wrapped\r\n",
         3},
        // Tab, VT and FF end a number as ':' does: a list that a spreadsheet
        // exported tab-separated, or with a tab an editor left at a line's end.
        {"tab, VT and FF after numbers",
         "DL\tGermany\t14\t51.0\t10.0\t28\r\n"
         "K:New York:5\v40.0\v-74.0\v8\v\r\n"
         "VK:Sydney:30\f-33.9\f151.2\f59\f\r\n"
         "4U 1ITU:Geneva:14:46.2:6.1:28\t\r\n",
         "DL 136 45 14 28 Germany\r\n"
         "K 6248 294 5 8 New York\r\n"
         "VK 16488 74 30 59 Sydney\r\n"
         "4U@1ITU 477 204 14 28 Geneva\r\n",
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir / "VUR.DAT", std::string("My QTH : JO40HD\r\n") + c.records);
        auto result = run({"--strict"});
        EXPECT_EQ(result.exit_status, 0);
        expect_bytes("", result.errors);
        expect_bytes(banner + jo40hd_line + "VUR.DAT --> VUR.ERG\r\n" + counts(1, c.lines) +
                         "\r\nKonvertierung beendet\r\n",
                     result.output);
        expect_bytes(c.result, read_file(dir / "VUR.ERG"));
    }
}

TEST_F(DivavivRun, NamesFromTheCommandLineAreUpperCased)
{
    // A locator in the south and west: the console keeps the letters N and O and shows the
    // direction by a minus sign.
    write_file(dir / "ABC.TXT", "My QTH : GF15VC\r\nDL:Germany:14:51.0:10.0:28\r\n");
    auto result = run({"abc.txt"});
    EXPECT_EQ(result.exit_status, 0);
    expect_bytes(banner + "Eigener Locator: GF15VC = -34.90N -56.21O\r\nABC.TXT --> VUR.ERG\r\n" +
                     counts(1, 1) + "\r\nKonvertierung beendet\r\n",
                 result.output);
    // With one name given, the result still goes to the default file.
    EXPECT_TRUE(std::filesystem::exists(dir / "VUR.ERG"));
}

// On a system that tells case apart, "divaviv calls.dat" once answered that
// CALLS.DAT could not be read although calls.dat was right there.
TEST_F(DivavivRun, ListWhoseDosNameIsNotThereIsReadAsTyped)
{
    std::filesystem::create_directories(dir / "radio");
    write_file(dir / "radio" / "calls.dat", station_list(1));
    auto result = run({"radio/calls.dat", "out.erg"});
    EXPECT_EQ(result.exit_status, 0);
    expect_bytes(banner + jo40hd_line + "radio/calls.dat --> OUT.ERG\r\n" + counts(1, 1) +
                     "\r\nKonvertierung beendet\r\n",
                 result.output);
    // Only the list falls back to the name as typed; the result goes to OUT.ERG, since a file yet
    // to be created gives nothing to look for.
    EXPECT_EQ(read_file(dir / "OUT.ERG"), good_result);  // the result's name as before

    // The DOS name first, where it is there; neither there: the DOS name is reported.
    write_file(dir / "radio" / "CALLS.DAT", "My QTH : GF15VC\r\nDL:Germany:14:51.0:10.0:28\r\n");
    // Now both spellings exist and differ in their header.
    result = run({"radio/calls.dat"});
    EXPECT_TRUE(result.output.find("radio/CALLS.DAT --> VUR.ERG\r\n") != std::string::npos) << result.output;
    result = run({"radio/other.dat"});
    EXPECT_EQ(result.exit_status, 1);
    expect_bytes(banner + "Error: radio/OTHER.DAT konnte nicht zum Lesen geoeffnet werden\r\n", result.output);
}

// The directory part was once upper-cased too, so that no file outside an
// upper-case directory could be used.
TEST_F(DivavivRun, OnlyTheNamePartIsUpperCased)
{
    std::filesystem::create_directories(dir / "radio" / "lists");
    write_file(dir / "radio" / "lists" / "ABC.TXT", station_list(1));
    // The path with ".." must come back in the message as typed, not shortened, and the third name
    // has no effect.
    auto result = run({"radio/lists/abc.txt", "radio/../radio/res.erg", "ignored"});
    EXPECT_EQ(result.exit_status, 0);
    expect_bytes(banner + jo40hd_line + "radio/lists/ABC.TXT --> radio/../radio/RES.ERG\r\n" + counts(1, 1) +
                     "\r\nKonvertierung beendet\r\n",
                 result.output);
    EXPECT_EQ(read_file(dir / "radio" / "RES.ERG"), good_result);

    // Absolute paths run through the test's own directory, whose name has to be left as it is for
    // the files to be found.
    result = run({(dir.path() / "radio" / "lists" / "abc.txt").string(), (dir.path() / "radio" / "x.erg").string()});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "radio" / "X.ERG"));
}

// Windows editors often save a list with a byte-order mark; the header was
// then rejected.
TEST_F(DivavivRun, AByteOrderMarkBeforeTheHeaderIsPassedOver)
{
    const std::string list = station_list(1);
    write_file(dir / "VUR.DAT", "\xEF\xBB\xBF" + list);
    auto result = run();
    EXPECT_EQ(result.exit_status, 0);
    expect_bytes(banner + jo40hd_line + "VUR.DAT --> VUR.ERG\r\n" + counts(1, 1) + "\r\nKonvertierung beendet\r\n",
                 result.output);
    EXPECT_EQ(read_file(dir / "VUR.ERG"), good_result);
    // Only all three bytes, and only at the very start.
    for (const std::string& lead : {std::string("\xEF\xBB"), std::string("\r\xEF\xBB\xBF"), std::string(" \xEF\xBB\xBF")}) {
        write_file(dir / "VUR.DAT", lead + list);
        result = run();
        EXPECT_EQ(result.exit_status, 1);
        expect_bytes(banner + header_error, result.output);
    }
}

TEST_F(DivavivRun, AListWithOnlyAHeaderGivesAnEmptyResultAndNoCounter)
{
    // Lower case and no line end are both accepted, and the locator is echoed as typed.
    write_file(dir / "VUR.DAT", "my qth : jo40hd");
    auto result = run();
    EXPECT_EQ(result.exit_status, 0);
    // Without a record no "Zeilen:" text appears, but the line break that would end it is still
    // printed.
    expect_bytes(banner + "Eigener Locator: jo40hd = 50.15N 8.62O\r\nVUR.DAT --> VUR.ERG\r\n" +
                     "\r\nKonvertierung beendet\r\n",
                 result.output);
    EXPECT_EQ(read_file(dir / "VUR.ERG"), "");
}

TEST_F(DivavivRun, TheRestOfALongFirstLineIsTheNextLine)
{
    // 19 characters of header, then "DL:G:14:51:10:28" as a record.
    write_file(dir / "VUR.DAT", "My QTH : JO40HD    DL:G:14:51:10:28\r\n");
    auto result = run();
    EXPECT_EQ(result.exit_status, 0);
    // The left-over part is converted like any line of its own.
    EXPECT_EQ(read_file(dir / "VUR.ERG"), "DL 136 45 14 28 G\r\n");

    // Exactly 19 characters and a line end: nothing is left over.
    write_file(dir / "VUR.DAT", "My QTH : JO40HD xyz\r\nDL:G:14:51:10:28\r\n");
    result = run();
    EXPECT_EQ(read_file(dir / "VUR.ERG"), "DL 136 45 14 28 G\r\n");
}

TEST_F(DivavivRun, TheCounterWrapsAfter65535Lines)
{
    std::string list = "My QTH : JO40HD\r\n";
    // 65537 is one more than the counter has values, so it passes through 0 and ends at 1.
    for (int i = 0; i < 65537; ++i)
        list += good_line;
    write_file(dir / "VUR.DAT", list);
    auto result = run();
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_NE(result.output.find("Zeilen: 65535\rZeilen: 0\rZeilen: 1\r\r\nKonvertierung beendet\r\n"),
              std::string::npos);
    // Only the display wraps. Each record takes 25 bytes, "DL 136 45 14 28 Germany" and CR LF, so
    // the size shows that none was dropped.
    EXPECT_EQ(read_file(dir / "VUR.ERG").size(), 65537u * 25u);
}

TEST_F(DivavivRun, LinesAndNamesOfAnyLengthAreUsedWhole)
{
    // Longer than the reader's buffer of 128 KiB: the line is gathered outside it.
    std::string name(140'000, 'n');
    // Only the name is long; the numbers behind it must still be found, so the line may not be cut
    // at the buffer's end.
    write_file(dir / "VUR.DAT", "My QTH : JO40HD\r\nDL:" + name + ":14:51.0:10.0:28\r\n");
    auto result = run();
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(read_file(dir / "VUR.ERG"), "DL 136 45 14 28 " + name + "\r\n");
}

// One run that must fail. The same header text goes into VUR.DAT and OTHER.DAT, so a case can name
// either list.
struct error_case {
    const char* name;
    const char* header;  // contents of VUR.DAT; nullptr for no file
    std::vector<std::string> arguments;
    std::string message;
};

TEST_F(DivavivRun, ErrorPathsReportOneMessageAndExitWithStatus1)
{
    // The order of the checks shows in the messages: with list and result both unusable, the list
    // is reported. JO40HY fails because the last pair of a locator only goes from A to X. The last
    // case expects the same header message for other.dat as for the default list.
    const error_case cases[] = {
        {"missing input", nullptr, {}, "Error: VUR.DAT konnte nicht zum Lesen geoeffnet werden\r\n"},
        {"missing input, output unwritable", nullptr, {"vur.dat", "NO/SUCH/DIR"},
         "Error: VUR.DAT konnte nicht zum Lesen geoeffnet werden\r\n"},
        {"output unwritable", "My QTH : JO40HD\r\n", {"vur.dat", "NO/SUCH/DIR"},
         "Error: NO/SUCH/DIR konnte nicht zum Schreiben geoeffnet werden\r\n"},
        {"empty list", "", {}, header_error},
        {"bad header", "My QTH: JO40HD\r\nDL:Germany:14:51.0:10.0:28\r\n", {}, header_error},
        {"bad locator", "My QTH : JO40HY\r\n", {}, header_error},
        {"header message names VUR.DAT", "MY QTH = JO40HD\r\n", {"other.dat"}, header_error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both lists are removed first, as a case without a header needs them missing; removing a
        // file that is not there is no error.
        std::filesystem::remove(dir / "VUR.DAT");
        std::filesystem::remove(dir / "OTHER.DAT");
        if (c.header) {
            write_file(dir / "VUR.DAT", c.header);
            write_file(dir / "OTHER.DAT", c.header);
        }
        // Written anew for each case, so that a run which emptied it cannot hide behind the one
        // before.
        write_file(dir / "VUR.ERG", "old result\r\n");
        auto result = run(c.arguments);
        EXPECT_EQ(result.exit_status, 1);
        // The whole output is compared, so neither a second message nor the locator line may slip
        // in.
        expect_bytes(banner + c.message, result.output);
        // A run that stops before it has anything to write leaves the result alone.
        EXPECT_EQ(read_file(dir / "VUR.ERG"), "old result\r\n");
    }
}

// The result file was once emptied before the list was looked at, so that
// two names swapped emptied the station list.
TEST_F(DivavivRun, SwappedNamesLeaveTheStationListAlone)
{
    const std::string list = station_list(1);
    write_file(dir / "VUR.DAT", list);
    write_file(dir / "VUR.ERG", good_result);
    // The old result is taken as the list and fails at its header. The program must reach that
    // point before it opens VUR.DAT for writing.
    auto result = run({"VUR.ERG", "VUR.DAT"});
    EXPECT_EQ(result.exit_status, 1);
    expect_bytes(banner + header_error, result.output);
    EXPECT_EQ(read_file(dir / "VUR.DAT"), list);
    EXPECT_EQ(read_file(dir / "VUR.ERG"), good_result);

    // A result file that is missing is still created; a longer one is cut to the new result.
    std::filesystem::remove(dir / "VUR.ERG");
    result = run({"nothere.dat"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(read_file(dir / "VUR.ERG"), "");
    // Longer than the new result on purpose: if the file were overwritten without being cut, the
    // rest of the x's would remain behind it.
    write_file(dir / "VUR.ERG", std::string(1000, 'x'));
    EXPECT_EQ(run().exit_status, 0);
    EXPECT_EQ(read_file(dir / "VUR.ERG"), good_result);
}

TEST_F(DivavivRun, ADirectoryIsNotAStationList)
{
    // On POSIX systems a directory can be opened for reading and only the read fails, so a
    // successful open alone does not prove that there is a list.
    std::filesystem::create_directory(dir / "VUR.DAT");
    auto result = run();
    EXPECT_EQ(result.exit_status, 1);
    expect_bytes(banner + "Error: VUR.DAT konnte nicht zum Lesen geoeffnet werden\r\n", result.output);
    EXPECT_TRUE(std::filesystem::exists(dir / "VUR.ERG"));
}

TEST_F(DivavivRun, TheResultFileNeverReplacesTheStationList)
{
    const std::string list = station_list(1);
    write_file(dir / "LIST.DAT", list);
    std::filesystem::create_symlink("LIST.DAT", dir / "ALIAS.DAT");
    // Three ways to the same file: the same name, a symbolic link and another spelling of the
    // path. Comparing names would catch only the first, so the program has to recognise the file
    // itself.
    for (const char* output : {"list.dat", "alias.dat", "./LIST.DAT"}) {
        SCOPED_TRACE(output);
        auto result = run({"list.dat", output});
        EXPECT_EQ(result.exit_status, 1);
        std::string upper = output;
        // Builds the name as the message shows it. The cast to unsigned char matters because
        // toupper is undefined for negative values other than EOF.
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        expect_bytes(banner + "Error: " + upper + " konnte nicht zum Schreiben geoeffnet werden\r\n",
                     result.output);
        // Opening the result for writing would already have emptied the list, so the refusal has
        // to come before that.
        EXPECT_EQ(read_file(dir / "LIST.DAT"), list);
    }
}

TEST_F(DivavivRun, AFailedWriteOfTheResultFileIsReported)
{
    std::string list = "My QTH : JO40HD\r\n";
    for (int i = 0; i < 10000; ++i)
        list += good_line;
    write_file(dir / "VUR.DAT", list);
    std::filesystem::create_symlink(testing_support::test_device(dir, testing_support::device::full), dir / "FULL.ERG");
    auto result = run({"vur.dat", "full.erg"});
    EXPECT_EQ(result.exit_status, 1);
    const std::string tail = "\r\nError: FULL.ERG konnte nicht vollstaendig geschrieben werden\r\n";
    ASSERT_GE(result.output.size(), tail.size());
    expect_bytes(tail, result.output.substr(result.output.size() - tail.size()));
    EXPECT_EQ(result.output.find("Konvertierung beendet"), std::string::npos);
    const std::string full_disk = "Grund: FULL.ERG: " + std::string(std::strerror(ENOSPC)) + "\r\n";
    expect_bytes(full_disk, result.errors);

    // A list small enough to fail only at the final flush.
    write_file(dir / "VUR.DAT", station_list(1));
    result = run({"vur.dat", "full.erg"});
    EXPECT_EQ(result.exit_status, 1);
    expect_bytes(banner + jo40hd_line + "VUR.DAT --> FULL.ERG\r\n" + counts(1, 1) + tail,
                 result.output);
    expect_bytes(full_disk, result.errors);
}

TEST_F(DivavivRun, TheShippedSampleConverts)
{
    // Copied, not read in place, so that VUR.ERG is created in the test's directory and not among
    // the sources.
    std::filesystem::copy_file(std::filesystem::path(SOURCE_DIR) / "examples" / "VUR.DAT",
                               dir / "VUR.DAT");
    auto result = run();
    EXPECT_EQ(result.exit_status, 0);
    // The same bytes are expected of every build, the Windows one included.
    const std::filesystem::path data = std::filesystem::path(SOURCE_DIR) / "tests" / "data";
    expect_bytes(read_file(data / "sample_console.out"), result.output);
    expect_bytes(read_file(data / "sample_VUR.ERG"), read_file(dir / "VUR.ERG"));
}

// The map a title beyond ASCII gives, which the Windows build (run under
// wine by tests/windows/wine_end_to_end.sh) must give too. When the map
// changes on purpose, renew it from this very run:
//   printf 'My QTH : JO40HD\r\nDL:Germany:14:51.0:10.0:28\r\n' >VUR.DAT
//   divaviv --map tests/data/title_map.svg --radius 100 --title 'Jörg München'
TEST_F(DivavivRun, ATitleBeyondAsciiGivesTheMapTheWindowsBuildIsHeldTo)
{
    write_file(dir / "VUR.DAT", station_list(1));
    // The title is given as UTF-8 bytes, so the test does not depend on the encoding of this
    // source. The map's name is kept in lower case, unlike the names of list and result. Without a
    // successful run there is no map to compare, hence the ASSERT.
    ASSERT_EQ(run({"--map", "title.svg", "--radius", "100", "--title", "J\xC3\xB6rg M\xC3\xBCnchen"}).exit_status, 0);
    const std::string expected = read_file(std::filesystem::path(SOURCE_DIR) / "tests" / "data" / "title_map.svg");
    const std::string map = read_file(dir / "title.svg");
    // A plain EXPECT_EQ would print both maps in full when they differ.
    EXPECT_TRUE(map == expected) << testing_support::describe_difference(expected, map);
}

TEST_F(DivavivRun, HelpAndVersionTouchNoFile)
{
    for (const char* option : {"--help", "-h", "--version"}) {
        SCOPED_TRACE(option);
        auto result = run({option});
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.output.find("Konvertierung"), std::string::npos);
        // The third character tells the options apart: 'v' for "--version", 'h' for "--help" and
        // the terminating NUL for "-h".
        EXPECT_NE(result.output.find(option[2] == 'v' ? "DIVAVIV 1." : "Aufruf: DIVAVIV"), std::string::npos);
        // The first LF must directly follow the first CR. Output without any line end fails too,
        // as npos - 1 is not npos.
        EXPECT_EQ(result.output.find('\n') - 1, result.output.find('\r'));  // CR LF line ends
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
    // Among names, before them or after, it is still help.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--help", "out.erg"}, {"-h", "x"}, {"in.dat", "--version"}}) {
        auto result = run(arguments);
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.output.find("Konvertierung"), std::string::npos);
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
}

// Numbers that were not read as written once went by in silence: '41,7'
// or '41.7N' put a station on another continent, '08' read as 0.
TEST_F(DivavivRun, WarnsOfNumbersNotReadAsWrittenAfterTheRun)
{
    const std::string list = "My QTH : JO40HD    rest of line 1 makes a record\r\n"  // line 1, twice
                             "DL:Germany:14:51.0:10.0:28\r\n"
                             "I:Comma:15:41,7:12.5:28\r\n"
                             "I:North:15:41.7N:12.5:28\r\n"
                             " skipped\r\n"
                             "Z:Zero eight:08:51.0:10.0:28\r\n"
                             "M:Missing:14\r\n"
                             "R:Range:14:95.0:-190.0:28\r\n";
    write_file(dir / "VUR.DAT", list);
    auto result = run();
    EXPECT_EQ(result.exit_status, 0);
    expect_bytes(banner + jo40hd_line + "VUR.DAT --> VUR.ERG\r\n" + counts(1, 7) + "\r\nKonvertierung beendet\r\n",
                 result.output);
    const std::string w = "Warnung: VUR.DAT Zeile ";
    const std::string unread = " nicht lesbar, Wert der Zeile davor verwendet\r\n";
    // One bad field can spoil those after it. "41,7" is read as 41; reading then stops at the
    // comma, so longitude and second number are taken from the line before. "08" gives 0, its 8
    // becomes the latitude, 51.0 the longitude and 10.0 the second number, of which only 10 is
    // used. Values out of range are reported but still used.
    expect_bytes(w + "1: erste Zahl" + unread + w + "1: Breite" + unread + w + "1: Laenge" + unread + w +
                     "1: zweite Zahl" + unread +                                                 //
                     w + "3: Breite nur teilweise gelesen\r\n" + w + "3: Laenge" + unread + w +  //
                     "3: zweite Zahl" + unread +                                                 //
                     w + "4: Breite nur teilweise gelesen\r\n" + w + "4: Laenge" + unread + w +  //
                     "4: zweite Zahl" + unread +                                                 //
                     w + "6: erste Zahl nur teilweise gelesen\r\n" + w + "6: zweite Zahl nur teilweise gelesen\r\n" +
                     w + "7: Breite" + unread + w + "7: Laenge" + unread + w + "7: zweite Zahl" + unread +  //
                     w + "8: Breite ausserhalb des Bereichs\r\n" + w + "8: Laenge ausserhalb des Bereichs\r\n",
                 result.errors);
    // The result is what it always was: unread numbers carried over (the
    // first line's are 0). Distances and bearings as rotctl's qrb gives them.
    expect_bytes("rest@of@line@1@makes@a@record 5636 191 0 0 \r\n"
                 "DL 136 45 14 28 Germany\r\n"
                 "I 1023 173 15 28 Comma\r\n"   // 41 N 10 E
                 "I 945 173 15 28 North\r\n"    // 41.7 N 10 E
                 "Z 6100 125 0 10 Zero eight\r\n"  // 8 N 51 E
                 "M 6100 125 14 10 Missing\r\n"
                 "R 3908 3 14 28 Range\r\n",
                 read_file(dir / "VUR.ERG"));
}

TEST_F(DivavivRun, ShowsTheFirstTwentyLinesWithWarningsAndCountsTheRest)
{
    std::string list = "My QTH : JO40HD\r\n";
    // Each line gives three warnings, because the N after 51.0 also blocks the two numbers behind
    // it.
    for (int i = 0; i < 25; ++i)
        list += "DL:Germany:14:51.0N:10.0:28\r\n";
    write_file(dir / "VUR.DAT", list);
    auto result = run({"vur.dat"});
    EXPECT_EQ(result.exit_status, 0);
    std::string expected;
    for (int line = 2; line <= 21; ++line)
        for (const char* field : {"Breite nur teilweise gelesen", "Laenge nicht lesbar, Wert der Zeile davor verwendet",
                                  "zweite Zahl nicht lesbar, Wert der Zeile davor verwendet"})
            expected += "Warnung: VUR.DAT Zeile " + std::to_string(line) + ": " + field + "\r\n";
    expected += "Warnung: 5 weitere Zeilen mit Feldern, die nicht wie geschrieben gelesen wurden\r\n";
    expect_bytes(expected, result.errors);
}

TEST_F(DivavivRun, ImportsTheCountryFileAsAStationList)
{
    // Aliases after an entry, such as XV or the one with '=', are read but give no line of their
    // own in the list.
    write_file(dir / "cty.dat", "Monaco:                   14:  27:  EU:   43.73:    -7.40:    -1.0:  3A:\n"
                                "    3A,=3A/4Z5KJ/LH;\n"
                                "Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:\n"
                                "    DA,DB,DC;\n"
                                "Vietnam:                  26:  49:  AS:   15.80:  -107.90:    -7.0:  3W:\n"
                                "    3W,XV;\n");
    auto result = run({"--import", "cty.dat", "JO40HD"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.errors, "");
    // From each entry come prefix, name, CQ zone, latitude, longitude and ITU zone, in that order;
    // continent and UTC offset are dropped. The country file counts longitude positive to the
    // west, so -107.90 turns into 107.90.
    const std::string list = "My QTH : JO40HD\r\n"
                             "3A:Monaco:14:43.73:7.40:27\r\n"
                             "DL:Fed. Rep. of Germany:14:51.00:10.00:28\r\n"
                             "3W:Vietnam:26:15.80:107.90:49\r\n";
    expect_bytes(list, result.output);
    EXPECT_FALSE(std::filesystem::exists(dir / "VUR.ERG"));  // the import converts nothing

    // What it writes is a list the program reads without a warning.
    write_file(dir / "VUR.DAT", result.output);
    // A wrong sign or swapped zones would show here as another bearing or number, not just as
    // different text.
    auto converted = run();
    EXPECT_EQ(converted.exit_status, 0);
    EXPECT_EQ(converted.errors, "");
    expect_bytes("3A 719 188 14 27 Monaco\r\nDL 136 45 14 28 Fed. Rep. of Germany\r\n3W 9308 73 26 49 Vietnam\r\n",
                 read_file(dir / "VUR.ERG"));
}

TEST_F(DivavivRun, AnImportThatFailsWritesNothingToStandardOutput)
{
    write_file(dir / "bad.dat", "Monaco:  14:  27:  EU:   43.73:    -7.40:    -1.0:  3A:\n    3A;\n"
                                "Monaco:  14:  27:  EU:   43.73:    -7.40:    -1.0:  3A\n    3A;\n");
    write_file(dir / "empty.dat", "\r\n\r\n");
    struct failure {
        std::vector<std::string> arguments;
        std::string message;
    };
    const failure cases[] = {
        {{"--import", "bad.dat", "JO40HD"},
         "Error: bad.dat Zeile 3: kein Eintrag 'Name: CQ: ITU: Kontinent: Breite: Laenge: UTC: Praefix:'\r\n"},
        {{"--import", "empty.dat", "JO40HD"}, "Error: empty.dat enthaelt keinen Eintrag\r\n"},
        {{"--import", "none.dat", "JO40HD"},
         "Error: none.dat konnte nicht zum Lesen geoeffnet werden\r\nGrund: none.dat: " + std::string(std::strerror(ENOENT)) +
             "\r\n"},
        {{"--import", "bad.dat", "JO40HY"}, "Error: 'My QTH : JO40HY' nicht auswertbar\r\n"},
        {{"--import", "bad.dat", "JO40HD x"}, "Error: 'My QTH : JO40HD x' nicht auswertbar\r\n"},
        // A LOCATOR that cannot be used is refused before any file is opened.
        {{"--import", "none.dat", "JO40HY"}, "Error: 'My QTH : JO40HY' nicht auswertbar\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto result = run(c.arguments);
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.output, "");
        expect_bytes(c.message, result.errors);
    }
    // The file name is used as typed.
    write_file(dir / "Lower.Dat", "Monaco:  14:  27:  EU:   43.73:    -7.40:    -1.0:  3A:\n    3A;\n");
    EXPECT_EQ(run({"--import", "Lower.Dat", "jo40hd"}).output, "My QTH : jo40hd\r\n3A:Monaco:14:43.73:7.40:27\r\n");
}

}  // namespace
