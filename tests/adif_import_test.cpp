// SPDX-License-Identifier: MIT
// The own log imported by the real binary: told from a country file by its
// content, placed by its own positions and by the country file, selected,
// written into --output whole or not at all, its errors, warnings and
// summary as the console shows them, and its stations converted, held
// against hamlib's rotctl (qrb).
#include "program_runner.h"
#include "rotctl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::split;
using testing_support::write_file;

// Runs the real DIVAVIV binary in a scratch directory and compares its exit status, standard
// output, standard error and the files it leaves with exact expected text. The fixture class puts
// a country file there before each test, and a test adds its logs from the fixtures or writes
// small ones inline. Many expectations are tables of command lines worked off in a loop, where a
// case may depend on files that an earlier step created. Exit status 1 stands for files that gave
// no usable result and 2 for a wrong call, which also prints the usage lines.
const fs::path fixtures = fs::path(SOURCE_DIR) / "tests" / "data";
// Debian's package hamradio-files, both forms, the one with DXCC numbers first.
const std::string default_country_files[] = {"/usr/share/hamradio-files/cty.csv", "/usr/share/hamradio-files/cty.dat"};

// Holds what the tests share: the program to run, a scratch directory with cty.dat already in it,
// and helpers to fill and list that directory. File names in the command lines are relative, so
// they work only because the program finds them in this directory.
class AdifImport : public testing_support::program_test {
protected:
    AdifImport() : program_test(DIVAVIV_PROGRAM)
    {
        // The country file is copied, not named where it lies, since some tests direct the
        // program's output at cty.dat itself and then compare its bytes.
        write_file(dir / "cty.dat", read_file(fixtures / "country" / "cty.dat"));
    }
    // The log under a name of the test's choice in the scratch directory.
    void copy_fixture(const std::string& fixture, const std::string& as)
    {
        // The ending .adi is added to the fixture's name only; the target name is taken as given.
        // That lets a test store a log as country.dat, or put one fixture after another under the
        // same name log.adi.
        write_file(dir / as, read_file(fixtures / "adif" / (fixture + ".adi")));
    }
    // The files in the scratch directory, by name.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        // A directory iterator promises no order, so without the sort two listings of the same
        // files could compare unequal.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A QSO with a position of its own gets a line for its call with four decimals; those placed by
// the country file are gathered into one line per entity, with the file's two decimals and the
// number of calls and QSOs.
TEST_F(AdifImport, PlacesCallsByTheirOwnPositionElseByTheCountryFile)
{
    copy_fixture("grid_word", "log.adi");
    auto result = run({"--import", "log.adi", "JO62QM", "--country", "cty.dat"});
    EXPECT_EQ(result.exit_status, 0);
    expect_bytes("My QTH : JO62QM\r\n"
                 "K2ABC:United States:5:40.5000:-75.0000:8\r\n"
                 "K:United States (2 Rufzeichen, 2 QSOs):5:37.53:-91.67:8\r\n",
                 result.output);
    expect_bytes("log.adi: 3 QSOs: 1 am eigenen Standort, 2 nach der Laenderdatei, 0 nicht eingetragen\r\n",
                 result.errors);

    // What stays unplaced is named, twenty QSOs of it, the rest counted.
    std::string log = "<CALL:4>K3AB <GRIDSQUARE:4>FM19 <EOR>\n";
    // These 24 QSOs have a call but no position, and the country file does not place a call ending
    // in /MM either. With the record before them they are QSOs 2 to 25.
    for (int i = 0; i < 24; ++i)
        log += "<CALL:7>K4AB/MM <EOR>\n";
    // A record with a grid but no CALL cannot be entered, so it counts as unplaced: 24 and this
    // one make the 25 of the summary, out of 26 QSOs.
    log += "<GRIDSQUARE:4>FM19 <EOR>\n";
    write_file(dir / "many.adi", log);
    result = run({"--import", "many.adi", "FN20", "--country", "cty.dat"});
    EXPECT_EQ(result.exit_status, 0);
    // FM19 becomes the middle of its square. Longitude: F is 5, so 5 * 20 - 180 = -80, plus 1 * 2,
    // plus half a square of 1, gives -77. Latitude: M is 12, so 12 * 10 - 90 = 30, plus 9, plus
    // 0.5, gives 39.5.
    expect_bytes("My QTH : FN20\r\nK3AB:United States:5:39.5000:-77.0000:8\r\n", result.output);
    std::vector<std::string> lines = split(result.errors, '\n');
    // Twenty named warnings, one line for the 25 - 20 = 5 others and the summary make 22. It has
    // to be an ASSERT, because the checks below index up to 21 and would read past a shorter
    // vector.
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[0], "Warnung: many.adi QSO 2 (K4AB/MM): kein Standort (LAT/LON, GRIDSQUARE)");
    EXPECT_EQ(lines[19], "Warnung: many.adi QSO 21 (K4AB/MM): kein Standort (LAT/LON, GRIDSQUARE)");
    EXPECT_EQ(lines[20], "Warnung: 5 weitere QSOs ausgelassen oder mit Zweifel");
    EXPECT_EQ(lines[21], "many.adi: 26 QSOs: 1 am eigenen Standort, 0 nach der Laenderdatei, 25 nicht eingetragen");
}

// Three kinds of failure with the same result, exit status 1 and an empty standard output: a log
// that cannot be parsed, a log without any usable position, and a country file that cannot be
// used.
TEST_F(AdifImport, ReportsWhereALogCannotBeReadAndWritesNothing)
{
    struct failure {
        const char* fixture;
        std::string errors;
    };
    const failure cases[] = {
        {"past_end", "Error: log.adi Byte 53: Laenge reicht ueber das Dateiende\r\n"},
        {"unreadable_field", "Error: log.adi Byte 53: Feldangabe nicht lesbar\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        copy_fixture(c.fixture, "log.adi");
        auto result = run({"--import", "log.adi", "JO62QM", "--country", "cty.dat"});
        EXPECT_EQ(result.exit_status, 1);
        // Not even the "My QTH" line may appear, so the program must not start the list before the
        // log has been read to its end.
        EXPECT_EQ(result.output, "");
        expect_bytes(c.errors, result.errors);
    }
    // Two ways to stay unplaced: a grid of two characters is too coarse to use, and XZ9ZZ matches
    // nothing in the country file. The whole text is compared, so the order is fixed too:
    // warnings, summary, then the error.
    write_file(dir / "none.adi", "<CALL:7>W1AW/MM <GRIDSQUARE:2>FN <EOR>\n<CALL:5>XZ9ZZ <EOR>\n");
    auto result = run({"--import", "none.adi", "JO62QM", "--country", "cty.dat"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.output, "");
    expect_bytes("Warnung: none.adi QSO 1 (W1AW/MM): GRIDSQUARE mit 2 Zeichen zu grob\r\n"
                 "Warnung: none.adi QSO 2 (XZ9ZZ): kein Standort (LAT/LON, GRIDSQUARE)\r\n"
                 "none.adi: 2 QSOs: 0 am eigenen Standort, 0 nach der Laenderdatei, 2 nicht eingetragen\r\n"
                 "Error: none.adi enthaelt keinen Standort\r\n",
                 result.errors);
    // A country file that cannot be used is reported as such.
    copy_fixture("no_header", "log.adi");
    write_file(dir / "bad.dat", "Monaco:  14:  27:  EU:   43.73:    -7.40:    -1.0:  3A:\n    3A(x);\n");
    result = run({"--import", "log.adi", "JO62QM", "--country", "bad.dat"});
    EXPECT_EQ(result.exit_status, 1);
    expect_bytes("Error: bad.dat Zeile 2: Alias nicht lesbar\r\n", result.errors);
    // The system's reason follows on a line of its own. The expected text is built with strerror,
    // so it does not depend on how the platform words ENOENT.
    result = run({"--import", "log.adi", "JO62QM", "--country", "missing.dat"});
    EXPECT_EQ(result.exit_status, 1);
    expect_bytes("Error: missing.dat konnte nicht zum Lesen geoeffnet werden\r\nGrund: missing.dat: " +
                     std::string(std::strerror(ENOENT)) + "\r\n",
                 result.errors);
    EXPECT_EQ(result.output, "");
}

// Which of the two formats a file holds, its content tells, never its name.
TEST_F(AdifImport, TellsALogFromACountryFileByItsContent)
{
    // A log under a country file's name. If the name decided, the program would refuse --country
    // here, as it does for a real country file.
    copy_fixture("no_header", "country.dat");
    auto log = run({"--import", "country.dat", "JO62QM", "--country", "cty.dat"});
    EXPECT_EQ(log.exit_status, 0);
    EXPECT_NE(log.output.find("F5ABC:Paris"), std::string::npos);

    // The alias has a position in angle brackets, and '<' also opens every ADIF field, so one such
    // character must not turn a country file into a log. The format counts western longitudes as
    // positive, so -7.40 is listed as 7.40 east.
    const std::string country = "Monaco:  14:  27:  EU:   43.73:    -7.40:    -1.0:  3A:\n"
                                "    3A,=3A2MW<43.7/-7.4>;\n";  // an alias with a position of its own
    write_file(dir / "log.adi", country);
    auto countries = run({"--import", "log.adi", "JO62QM"});
    EXPECT_EQ(countries.exit_status, 0) << countries.errors;
    expect_bytes("My QTH : JO62QM\r\n3A:Monaco:14:43.73:7.40:27\r\n", countries.output);

    // The country file's other form, as the import of a country file and as
    // the country file of a log.
    write_file(dir / "cty.csv", read_file(fixtures / "country" / "cty.csv"));
    auto from_csv = run({"--import", "cty.csv", "JO62QM"});
    EXPECT_EQ(from_csv.exit_status, 0) << from_csv.errors;
    // The expected bytes come from a second run with cty.dat, so this holds the two forms against
    // each other and not against a fixed list. The two fixtures must describe the same entities; a
    // change to one needs the same change in the other.
    expect_bytes(run({"--import", "cty.dat", "JO62QM"}).output, from_csv.output);
    copy_fixture("mixed_grids", "mixed.adi");
    auto with_csv = run({"--import", "mixed.adi", "JO62QM", "--country", "cty.csv"});
    EXPECT_EQ(with_csv.exit_status, 0) << with_csv.errors;
    expect_bytes(run({"--import", "mixed.adi", "JO62QM", "--country", "cty.dat"}).output, with_csv.output);

    // Zeros are no text: the first ends the reading.
    write_file(dir / "zeros.adi", std::string(1 << 20, '\0'));
    // The file is 1 MiB of zeros, but the error names byte 0: reading ends at the first one and
    // the rest does not matter.
    auto zeros = run({"--import", "zeros.adi", "JO62QM", "--country", "cty.dat"});
    EXPECT_EQ(zeros.exit_status, 1);
    EXPECT_EQ(zeros.output, "");
    expect_bytes("Error: zeros.adi Byte 0: NUL-Byte ausserhalb eines Feldes: keine Textdatei\r\n", zeros.errors);

    // A free-text header runs past the first 4 KiB (a report that lists
    // its query, say), in many lines or in one: still a log.
    std::string lines, line;
    // Each line is 49 bytes, so the loop ends at 103 lines or 5047 bytes, past the first 4096. The
    // colons in it resemble the separators of a country file, which must not mislead the
    // detection.
    while (lines.size() < 5000)
        lines += "Query: QSL ONLY: NO, SINCE: 2024-01-01 00:00:00\r\n";
    // The same length without a line end: 27 bytes at a time, 186 times, gives 5022.
    while (line.size() < 5000)
        line += "Logbook report for DL0XYZ, ";
    for (const std::string& header : {lines, line}) {
        // The only fields of the file come after the long header, so it can be known as a log only
        // by reading that far. FN31 gives -80 + 6 + 1 = -73 and 40 + 1 + 0.5 = 41.5.
        write_file(dir / "long.adi", header + "\r\n<EOH>\r\n<CALL:4>W1AW<GRIDSQUARE:4>FN31<EOR>\r\n");
        auto result = run({"--import", "long.adi", "JO62QM", "--country", "cty.dat"});
        EXPECT_EQ(result.exit_status, 0) << result.errors;
        expect_bytes("My QTH : JO62QM\r\nW1AW:United States:5:41.5000:-73.0000:8\r\n", result.output);
    }
    // A file that is neither, read through in little memory.
    write_file(dir / "endless.adi", std::string(64 * 1024 * 1024, 'x'));
    // The file is 64 MiB and the address space 32 MiB, so a program that loaded or mapped it whole
    // would fail here. Sanitizers reserve far more address space than that for themselves, so such
    // builds pass 0 in place of the limit.
    auto endless = run({"--import", "endless.adi", "JO62QM", "--country", "cty.dat"},
                       {.address_space_limit = PROGRAMS_SANITIZED ? 0 : std::size_t{32} << 20});
    EXPECT_EQ(endless.exit_status, 1);
    expect_bytes("endless.adi: 0 QSOs: 0 am eigenen Standort, 0 nach der Laenderdatei, 0 nicht eingetragen\r\n"
                 "Error: endless.adi enthaelt kein QSO\r\n",
                 endless.errors);
}

// Covers two ways to lose data through standard output: it is closed, so that a list or map would
// vanish, or it is open on a file that the same run reads. Both must be refused before anything is
// written.
TEST_F(AdifImport, RefusesAStandardOutputThatWouldLoseTheList)
{
    copy_fixture("no_header", "log.adi");
    // Kept for the comparison at the end of the test, after every run has had its chance to
    // overwrite one of the two files.
    const std::string before = read_file(dir / "log.adi"), countries = read_file(dir / "cty.dat");
    auto closed = run({"--import", "log.adi", "JO62QM", "--country", "cty.dat"}, {.close_output = true});
    EXPECT_EQ(closed.exit_status, 1);
    EXPECT_NE(closed.errors.find("geschlossen"), std::string::npos);
    // "-" is standard output for the list beside a map, and for the map: once
    // both went into the closed output and the run said it was done.
    const struct {
        std::vector<std::string> products;
        // The product that would have gone to standard output, as the error names it. With
        // "--output -" beside a map file it is the list; with "--map" on standard output it is the
        // map, and /dev/stdout counts the same as "-".
        std::string lost;
    } closed_cases[] = {
        {{"--output", "-", "--map", "map.svg"}, "Stationsliste"},
        {{"--map", "-"}, "Karte"},
        {{"--map", "/dev/stdout"}, "Karte"},
    };
    for (const auto& c : closed_cases) {
        std::vector<std::string> arguments{"--import", "log.adi", "JO62QM", "--country", "cty.dat"};
        arguments.insert(arguments.end(), c.products.begin(), c.products.end());
        // Reads two entries of products, so a case with fewer would index past the end.
        SCOPED_TRACE(c.products[0] + " " + c.products[1]);
        auto lost = run(arguments, {.close_output = true});
        EXPECT_EQ(lost.exit_status, 1);
        // The comparison covers all of standard error, so no summary of the import may come before
        // the refusal.
        EXPECT_EQ(lost.errors, "Error: die Standardausgabe ist geschlossen, die " + c.lost + " ginge verloren\r\n");
        // In the first case the map has a file of its own that could be written, yet it must not
        // be left behind by a refused run.
        EXPECT_FALSE(fs::exists(dir / "map.svg"));
    }
    // Every file the import reads is kept apart from the list: the log, its
    // country file, and the log that --needed reads.
    const struct {
        std::vector<std::string> arguments;
        std::string file;  // standard output opened on it as `1<> FILE` does
    } cases[] = {
        {{"--import", "log.adi", "JO62QM", "--country", "cty.dat"}, "log.adi"},
        {{"--import", "log.adi", "JO62QM", "--country", "cty.dat"}, "cty.dat"},
        {{"--import", "cty.dat", "JO62QM", "--needed", "log.adi"}, "log.adi"},
        // "-" is standard output too, for the list beside a map and for the map.
        {{"--import", "log.adi", "JO62QM", "--country", "cty.dat", "--output", "-", "--map", "map.svg"}, "log.adi"},
        {{"--import", "log.adi", "JO62QM", "--country", "cty.dat", "--map", "-"}, "cty.dat"},
        {{"--import", "cty.dat", "JO62QM", "--output", "-", "--map", "map.svg"}, "cty.dat"},
        {{"--import", "cty.dat", "JO62QM", "--needed", "log.adi", "--map", "-"}, "log.adi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[1] + " " + c.file);
        // The file has to be kept when it is opened as standard output: if it were truncated, it
        // would be empty before the program started, and the comparison after the loop could not
        // hold.
        auto itself = run(c.arguments, {.output_file = (dir / c.file).string(), .output_file_kept = true});
        EXPECT_EQ(itself.exit_status, 1);
        EXPECT_EQ(itself.errors, "Error: die Standardausgabe ist " + c.file + " selbst, sie wuerde ueberschrieben\r\n");
    }
    expect_bytes(before, read_file(dir / "log.adi"));
    expect_bytes(countries, read_file(dir / "cty.dat"));
}

// The list replaces FILE only when it is complete: an import that fails
// leaves FILE's bytes as they were and no temporary file.
TEST_F(AdifImport, WritesTheListIntoAFileWholeOrNotAtAll)
{
    copy_fixture("mixed_grids", "log.adi");
    auto to_standard_output = run({"--import", "log.adi", "JO62QM", "--country", "cty.dat"});
    // An ASSERT, since this run's output and messages are the reference for the rest of the test.
    ASSERT_EQ(to_standard_output.exit_status, 0);
    // A list must already be there, so that the next run shows a replacement and not just the
    // creation of a new file.
    write_file(dir / "LOG.DAT", "an old list\r\n");
    auto to_file = run({"--import", "log.adi", "JO62QM", "--country", "cty.dat", "--output", "LOG.DAT"});
    EXPECT_EQ(to_file.exit_status, 0);
    EXPECT_EQ(to_file.output, "");
    // Only the list moves into the file; warnings and the summary stay on standard error,
    // unchanged by --output.
    EXPECT_EQ(to_file.errors, to_standard_output.errors);
    expect_bytes(to_standard_output.output, read_file(dir / "LOG.DAT"));

    // Taken before the three faulty inputs are written, which is why the loop below has to leave
    // those names out of its own listing.
    const std::vector<std::string> before = files();
    const std::string list = read_file(dir / "LOG.DAT");
    copy_fixture("past_end", "broken.adi");
    write_file(dir / "none.adi", "<CALL:7>W1AW/MM<EOR>");
    write_file(dir / "bad.dat", "Monaco:  14:  27:  EU:   43.73:    -7.40:    -1.0:  3A:\n    3A,\n");
    // Each case fails at a different point: in the log, for want of any position, for want of a
    // locator, in the country file in either role, because the output is an input, or in the log
    // given to --needed. The alias list of bad.dat ends in a comma without the closing semicolon.
    // Some end with 1 and some with 2, so the loop asks only for a status other than 0.
    const std::vector<std::vector<std::string>> failing = {
        {"--import", "broken.adi", "JO62QM", "--country", "cty.dat", "--output", "LOG.DAT"},
        {"--import", "none.adi", "JO62QM", "--country", "cty.dat", "--output", "LOG.DAT"},
        {"--import", "none.adi", "--country", "cty.dat", "--output", "LOG.DAT"},  // no locator: exit 2
        {"--import", "log.adi", "JO62QM", "--country", "bad.dat", "--output", "LOG.DAT"},
        {"--import", "bad.dat", "JO62QM", "--output", "LOG.DAT"},
        {"--import", "log.adi", "JO62QM", "--country", "cty.dat", "--output", "log.adi"},
        {"--import", "log.adi", "JO62QM", "--country", "cty.dat", "--output", "cty.dat"},
        {"--import", "cty.dat", "JO62QM", "--needed", "broken.adi", "--output", "LOG.DAT"},
        {"--import", "cty.dat", "JO62QM", "--needed", "log.adi", "--output", "log.adi"},
    };
    for (const auto& arguments : failing) {
        SCOPED_TRACE(arguments[1] + " " + arguments.back());
        auto result = run(arguments);
        EXPECT_NE(result.exit_status, 0);
        EXPECT_EQ(result.output, "");
        expect_bytes(list, read_file(dir / "LOG.DAT"));
        std::vector<std::string> now = files();
        // A new faulty input for a case above must be added to this filter as well, or its name
        // counts as a leftover and every comparison below fails.
        now.erase(std::remove_if(now.begin(), now.end(),
                                 [](const std::string& name) {
                                     return name == "broken.adi" || name == "none.adi" || name == "bad.dat";
                                 }),
                  now.end());
        // A temporary file that a failed run left behind would show here as an extra name.
        EXPECT_EQ(now, before);
    }
    auto itself = run({"--import", "log.adi", "JO62QM", "--country", "cty.dat", "--output", "log.adi"});
    EXPECT_EQ(itself.errors, "Error: --output log.adi ist die gelesene Datei log.adi, sie wuerde ueberschrieben\r\n");

    // The country file's list too, into a new file.
    auto countries = run({"--import", "cty.dat", "JO62QM", "--output", "COUNTRY.DAT"});
    EXPECT_EQ(countries.exit_status, 0);
    EXPECT_EQ(countries.output, "");
    EXPECT_EQ(read_file(dir / "COUNTRY.DAT"), run({"--import", "cty.dat", "JO62QM"}).output);

    // A list that cannot be written is an error, whichever import made it;
    // what the import found is said before it.
    const struct {
        std::vector<std::string> arguments;
        // What standard error holds before the error: nothing for a country file, the same
        // messages as the successful run for a log. The import is thus finished and reported
        // before the missing directory is noticed.
        std::string found;
    } unwritable[] = {
        {{"--import", "cty.dat", "JO62QM", "--output", "missing/LOG.DAT"}, ""},
        {{"--import", "log.adi", "JO62QM", "--country", "cty.dat", "--output", "missing/LOG.DAT"},
         to_standard_output.errors},
    };
    for (const auto& c : unwritable) {
        SCOPED_TRACE(c.arguments[1]);
        auto result = run(c.arguments);
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.output, "");
        expect_bytes(c.found + "Error: missing/LOG.DAT konnte nicht geschrieben werden\r\nGrund: missing/LOG.DAT: " +
                         std::string(std::strerror(ENOENT)) + "\r\n",
                     result.errors);
    }
}

// Band, mode and confirmation must all hold for a QSO to be kept, and lower case in the options
// matches the log. The counts in the entity lines cover the kept QSOs only, here 2 of 16.
TEST_F(AdifImport, SelectsTheQsosByBandModeAndConfirmation)
{
    copy_fixture("lotw_report", "lotw.adi");
    auto result = run({"--import", "lotw.adi", "JO62QM", "--country", "cty.dat", "--band", "20m", "--mode", "ft8",
                       "--confirmed"});
    EXPECT_EQ(result.exit_status, 0);
    expect_bytes("My QTH : JO62QM\r\n"
                 "JA:Japan (1 Rufzeichen, 1 QSO):25:36.40:138.38:45\r\n"
                 "K:United States (1 Rufzeichen, 1 QSO):5:37.53:-91.67:8\r\n",
                 result.output);
    expect_bytes("lotw.adi: 16 QSOs, 2 ausgewaehlt: 0 am eigenen Standort, 2 nach der Laenderdatei, 0 nicht "
                 "eingetragen\r\n",
                 result.errors);
}

// A band or mode given twice is an alternative; a selection that keeps no
// QSO says what the log holds, exit status 1 and nothing written, for the
// log's list and for the needed entities alike.
TEST_F(AdifImport, SaysWhatTheSelectionKept)
{
    copy_fixture("lotw_report", "lotw.adi");
    copy_fixture("digital_mode", "digital.adi");  // as a digital-mode program writes it: no confirmations
    // Shared by the three cases that select nothing from this log. The summary still comes out,
    // with the log's full count, before the error explains the empty result.
    const std::string nothing_in_digital = "digital.adi: 3 QSOs, 0 ausgewaehlt: 0 am eigenen Standort, 0 nach der "
                                           "Laenderdatei, 0 nicht eingetragen\r\n";
    const std::string no_confirmation =
        "keine Bestaetigung im Log (kein QSL_RCVD, LOTW_QSL_RCVD oder EQSL_QSL_RCVD)";
    const std::string dat_note =
        "Hinweis: cty.dat hat keine DXCC-Nummern: gezaehlt sind ihre Eintraege, nicht die DXCC-Gebiete (cty.csv hat "
        "die Nummern)\r\n";
    struct selection_case {
        std::vector<std::string> arguments;
        int exit_status;
        std::string errors;
        // Counts the "My QTH" line too: 9 entities still needed give 10. The value 0 means that no
        // file may exist at all.
        std::size_t lines;  // of the list written
    };
    // Values of one option are alternatives, while different options must all hold: "--mode ft4
    // --mode=CW --band 20m" keeps FT4 or CW, each on 20 m only. When nothing is kept, the error
    // lists what the log holds for just the options that were given, and the --needed cases then
    // leave out the note on DXCC numbers.
    const selection_case cases[] = {
        {{"--import", "lotw.adi", "JO62QM", "--country", "cty.dat", "--band", "20m", "--band", "40m"},
         0,
         "Warnung: lotw.adi QSO 11 (DL1ABC/MM): kein Standort (LAT/LON, GRIDSQUARE)\r\n"
         "lotw.adi: 16 QSOs, 12 ausgewaehlt: 0 am eigenen Standort, 11 nach der Laenderdatei, 1 nicht "
         "eingetragen\r\n",
         8},
        {{"--import", "lotw.adi", "JO62QM", "--country", "cty.dat", "--mode", "ft4", "--mode=CW", "--band", "20m"},
         0,
         "Warnung: lotw.adi QSO 11 (DL1ABC/MM): kein Standort (LAT/LON, GRIDSQUARE)\r\n"
         "lotw.adi: 16 QSOs, 4 ausgewaehlt: 0 am eigenen Standort, 3 nach der Laenderdatei, 1 nicht "
         "eingetragen\r\n",
         4},
        {{"--import", "lotw.adi", "JO62QM", "--country", "cty.dat", "--band", "6m", "--band", "2m"},
         1,
         "lotw.adi: 16 QSOs, 0 ausgewaehlt: 0 am eigenen Standort, 0 nach der Laenderdatei, 0 nicht eingetragen\r\n"
         "Error: lotw.adi enthaelt keine ausgewaehlten QSOs; BAND im Log: 20M, 40M, 15M, 17M, 80M\r\n",
         0},
        {{"--import", "digital.adi", "--country", "cty.dat", "--mode", "CW"},
         1,
         nothing_in_digital + "Error: digital.adi enthaelt keine ausgewaehlten QSOs; MODE im Log: FT8, MFSK; SUBMODE "
                              "im Log: FT4\r\n",
         0},
        {{"--import", "digital.adi", "--country", "cty.dat", "--confirmed"},
         1,
         nothing_in_digital + "Error: digital.adi enthaelt keine ausgewaehlten QSOs; " + no_confirmation + "\r\n",
         0},
        {{"--import", "digital.adi", "--country", "cty.dat", "--band", "20M", "--confirmed"},
         1,
         nothing_in_digital + "Error: digital.adi enthaelt keine ausgewaehlten QSOs; BAND im Log: 30M, 40M, 20M; " +
             no_confirmation + "\r\n",
         0},
        {{"--import", "cty.dat", "JO62QM", "--needed", "lotw.adi", "--band", "20m", "--band", "40m"},
         0,
         "lotw.adi: 16 QSOs, 12 ausgewaehlt: 7 von 16 Laendern gearbeitet, 9 noch gesucht, 1 QSO ohne Land\r\n" +
             dat_note,
         10},
        {{"--import", "cty.dat", "JO62QM", "--needed", "digital.adi", "--confirmed"},
         1,
         "digital.adi: 3 QSOs, 0 ausgewaehlt\r\nError: digital.adi enthaelt keine ausgewaehlten QSOs; " +
             no_confirmation + "\r\n",
         0},
        {{"--import", "cty.dat", "JO62QM", "--needed", "lotw.adi", "--band", "6m"},
         1,
         "lotw.adi: 16 QSOs, 0 ausgewaehlt\r\nError: lotw.adi enthaelt keine ausgewaehlten QSOs; BAND im Log: 20M, "
         "40M, 15M, 17M, 80M\r\n",
         0},
    };
    for (const selection_case& c : cases) {
        std::string shown;
        for (const std::string& argument : c.arguments)
            shown += argument + " ";
        SCOPED_TRACE(shown);
        // The case before may have written the list; left in place, it would make the check for a
        // missing file fail or hide that this run wrote none. Removing a file that does not exist
        // is no error.
        fs::remove(dir / "LIST.DAT");
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--output", "LIST.DAT"});
        auto result = run(arguments);
        EXPECT_EQ(result.exit_status, c.exit_status);
        EXPECT_EQ(result.output, "");
        expect_bytes(c.errors, result.errors);
        if (c.lines == 0)
            EXPECT_FALSE(fs::exists(dir / "LIST.DAT"));
        else
            EXPECT_EQ(split(read_file(dir / "LIST.DAT"), '\n').size(), c.lines);
    }
}

// The entities of the country file are split into worked and still needed, and only the latter are
// listed, each with the position from that file.
TEST_F(AdifImport, ListsTheEntitiesTheLogStillNeeds)
{
    copy_fixture("lotw_report", "lotw.adi");
    auto result = run({"--import", "cty.dat", "JO62QM", "--needed", "lotw.adi"});
    EXPECT_EQ(result.exit_status, 0);
    // Seven entities, which with the 9 worked make the 16 of the file. Germany is still needed
    // although the log has DL1ABC/MM: a QSO from a ship counts for no entity and is the one
    // reported as "ohne Land".
    expect_bytes("My QTH : JO62QM\r\n"
                 "9M6:East Malaysia:28:2.68:113.32:54\r\n"
                 "DU:Philippines:27:13.00:122.00:50\r\n"
                 "EA:Spain:14:40.37:-4.88:37\r\n"
                 "9A:Croatia:15:45.18:15.30:28\r\n"
                 "4X:Israel:20:31.32:34.82:39\r\n"
                 "DL:Fed. Rep. of Germany:14:51.00:10.00:28\r\n"
                 "KG4:Guantanamo Bay:8:20.00:-75.00:11\r\n",
                 result.output);
    const std::string note = "Hinweis: cty.dat hat keine DXCC-Nummern: gezaehlt sind ihre Eintraege, nicht die "
                             "DXCC-Gebiete (cty.csv hat die Nummern)\r\n";
    expect_bytes("lotw.adi: 16 QSOs: 9 von 16 Laendern gearbeitet, 7 noch gesucht, 1 QSO ohne Land\r\n" + note,
                 result.errors);
    result = run({"--import", "cty.dat", "JO62QM", "--needed", "lotw.adi", "--band", "40M", "--confirmed"});
    EXPECT_EQ(result.exit_status, 0);
    expect_bytes("lotw.adi: 16 QSOs, 2 ausgewaehlt: 2 von 16 Laendern gearbeitet, 14 noch gesucht\r\n" + note,
                 result.errors);
    // 16 entities less the 2 worked on 40 m and confirmed leave 14, and the "My QTH" line makes
    // 15.
    EXPECT_EQ(split(result.output, '\n').size(), 15u);

    // What the command line asks cannot be done with these files.
    const std::string usage = "Aufruf: DIVAVIV";
    const struct {
        // Each call is well formed on its own and becomes wrong only through what the named files
        // hold or through options that do not go together. A missing locator is an error for a
        // country file, whereas a log may supply it in MY_GRIDSQUARE.
        std::vector<std::string> arguments;
        std::string error;
    } wrong[] = {
        {{"--import", "lotw.adi", "JO62QM", "--needed", "lotw.adi"},
         "Error: --needed braucht die Laenderdatei als --import, lotw.adi ist ein ADIF-Log\r\n"},
        {{"--import", "cty.dat", "--needed", "lotw.adi"}, "Error: --import cty.dat braucht den eigenen LOCATOR\r\n"},
        {{"--import", "cty.dat", "JO62QM", "--country", "cty.dat"},
         "Error: --country gilt fuer ein ADIF-Log; cty.dat ist selbst die Laenderdatei\r\n"},
        {{"--import", "cty.dat", "JO62QM", "--band", "20m"},
         "Error: --band, --mode und --confirmed waehlen QSOs eines Logs (--import LOG.adi oder --needed "
         "LOG.adi)\r\n"},
    };
    for (const auto& c : wrong) {
        SCOPED_TRACE(c.error);
        auto refused = run(c.arguments);
        EXPECT_EQ(refused.exit_status, 2);
        EXPECT_EQ(refused.output, "");
        // Checks the start of the text, so nothing may precede the error, and the usage lines must
        // follow it directly.
        EXPECT_TRUE(refused.errors.starts_with(c.error + usage)) << refused.errors;
    }
}

// Files that are not what the command asks for are named as what they are;
// a file given to --needed that is no log, or holds no QSO, is a wrong call
// (exit status 2); and nothing is written.
TEST_F(AdifImport, NamesAFileThatIsNotWhatTheCommandNeeds)
{
    copy_fixture("lotw_report", "lotw.adi");
    write_file(dir / "cty.csv", read_file(fixtures / "country" / "cty.csv"));
    write_file(dir / "log.adx", read_file(fixtures / "adif" / "xml_form.adx"));
    // A station list in the form the program itself writes. Its lines are separated by colons like
    // a country file's, yet it must count as neither that nor a log.
    write_file(dir / "VUR.DAT", "My QTH : JO62QM\r\nDL:Germany:14:51.0:10.0:28\r\n");
    // A PMS mail message: the SOH is byte 0, the 34 letters fill bytes 1 to 34, and so the six
    // digits start at byte 35, where the header holds the length. A Ctrl-Z ends it.
    write_file(dir / "MAIL.MAI", "\x01" + std::string(34, 'h') + "000056 hhhh\r\nDie Nachricht.\r\n\x1A");
    write_file(dir / "zeros.bin", std::string(5000, '\0'));
    // The header has a field and two record ends follow, but neither record holds a field, so the
    // file has no QSO.
    write_file(dir / "no_records.adi", "<ADIF_VER:5>3.1.4<EOH>\r\n<EOR>\r\n<EOR>\r\n");
    const std::string needs_a_log = "Error: --needed braucht ein ADIF-Log; ";
    const std::string adx = "ADX (ADIF als XML), das nicht gelesen wird: bitte als ADI (.adi) exportieren, das kann "
                            "jedes Logprogramm, das ADX schreibt";
    struct file_case {
        std::vector<std::string> arguments;
        int exit_status;
        std::string error;  // the first line of standard error
    };
    // The same fault has a different status by role: a wrong file for --needed or --country is a
    // wrong call, 2, while one given to --import is a failed import, 1. With --band, a log without
    // records is still reported as having no QSO, not as an empty selection.
    const file_case cases[] = {
        {{"--import", "cty.dat", "JO62QM", "--needed", "cty.csv"}, 2, needs_a_log + "cty.csv ist eine Laenderdatei"},
        {{"--import", "cty.csv", "JO62QM", "--needed", "cty.dat"}, 2, needs_a_log + "cty.dat ist eine Laenderdatei"},
        {{"--import", "cty.dat", "JO62QM", "--needed", "log.adx"}, 2, needs_a_log + "log.adx ist " + adx},
        {{"--import", "cty.dat", "JO62QM", "--needed", "VUR.DAT"}, 2, needs_a_log + "VUR.DAT enthaelt kein QSO"},
        {{"--import", "cty.dat", "JO62QM", "--needed", "MAIL.MAI"}, 2, needs_a_log + "MAIL.MAI enthaelt kein QSO"},
        {{"--import", "cty.dat", "JO62QM", "--needed", "/dev/null"}, 2, needs_a_log + "/dev/null ist leer"},
        {{"--import", "cty.dat", "JO62QM", "--needed", "zeros.bin"}, 2, needs_a_log + "zeros.bin ist keine Textdatei"},
        {{"--import", "cty.dat", "JO62QM", "--needed", "no_records.adi"}, 2,
         needs_a_log + "no_records.adi enthaelt kein QSO"},
        {{"--import", "cty.dat", "JO62QM", "--needed", "no_records.adi", "--band", "20m"}, 2,
         needs_a_log + "no_records.adi enthaelt kein QSO"},
        {{"--import", "lotw.adi", "JO62QM", "--country", "lotw.adi"}, 2,
         "Error: --country braucht eine Laenderdatei; lotw.adi ist ein ADIF-Log"},
        {{"--import", "lotw.adi", "JO62QM", "--country", "log.adx"}, 2,
         "Error: --country braucht eine Laenderdatei; log.adx ist ein ADIF-Log (ADX)"},
        {{"--import", "log.adx", "JO62QM", "--country", "cty.dat"}, 1, "Error: log.adx ist " + adx},
        {{"--import", "log.adx", "JO62QM"}, 1, "Error: log.adx ist " + adx},
        {{"--import", "VUR.DAT", "JO62QM", "--country", "cty.dat"}, 1, "Error: VUR.DAT enthaelt kein QSO"},
    };
    for (const file_case& c : cases) {
        std::string shown;
        for (const std::string& argument : c.arguments)
            shown += argument + " ";
        SCOPED_TRACE(shown);
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--output", "LIST.DAT"});
        auto result = run(arguments);
        EXPECT_EQ(result.exit_status, c.exit_status);
        EXPECT_EQ(result.output, "");
        std::vector<std::string> lines = split(result.errors, '\n');
        // Needed before front() and back(), which are undefined on an empty vector.
        ASSERT_FALSE(lines.empty());
        // For a wrong call the error comes first and the usage lines follow it. For a failed
        // import it comes last, since a summary may stand before it, as for a file that holds no
        // QSO.
        const std::string message = c.exit_status == 2 ? lines.front() : lines.back();
        EXPECT_EQ(message, c.error);
        // A wrong call ends with the usage lines.
        EXPECT_EQ(result.errors.find("\r\nAufruf: DIVAVIV") != std::string::npos, c.exit_status == 2) << result.errors;
        EXPECT_FALSE(fs::exists(dir / "LIST.DAT"));
    }
}

TEST_F(AdifImport, TakesTheOwnLocatorFromTheLog)
{
    copy_fixture("mixed_grids", "log.adi");
    auto result = run({"--import", "log.adi", "--country", "cty.dat"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_TRUE(result.output.starts_with("My QTH : JO62QM\r\nDL1ABC:")) << result.output;
    // The program says where the locator came from and how many QSOs name it, as the last line,
    // after the warnings and the summary. Three of the 12 QSOs do not name this locator, and it is
    // used all the same.
    EXPECT_EQ(split(result.errors, '\n').back(), "Eigener Locator aus dem Log: JO62QM (MY_GRIDSQUARE in 9 von 12 QSOs)");
    // The same list as with the locator given.
    auto given = run({"--import", "log.adi", "JO62QM", "--country", "cty.dat"});
    EXPECT_EQ(result.output, given.output);

    copy_fixture("lotw_report", "lotw.adi");
    auto missing = run({"--import", "lotw.adi", "--country", "cty.dat", "--output", "LOG.DAT"});
    // The log can be read, but without a locator on the command line or in the log the call is
    // incomplete. That makes it a wrong call with usage lines, not a failed import.
    EXPECT_EQ(missing.exit_status, 2);
    EXPECT_EQ(missing.output, "");
    EXPECT_NE(missing.errors.find("Error: lotw.adi nennt kein MY_GRIDSQUARE: der eigene LOCATOR fehlt\r\nAufruf:"),
              std::string::npos)
        << missing.errors;
    EXPECT_FALSE(fs::exists(dir / "LOG.DAT"));
}

// Without --country the Debian country file is used where it is installed,
// its form with DXCC numbers (cty.csv) before cty.dat; where neither is,
// the import places what has a position and says once how to give one.
TEST_F(AdifImport, TakesTheDebianCountryFileWhereThereIsOne)
{
    copy_fixture("lotw_dxcc", "log.adi");
    auto result = run({"--import", "log.adi", "JO62QM"});
    EXPECT_EQ(result.exit_status, 0);
    // Finds the first installed file in the order of the array, which has to match the program's
    // own preference: with both installed, a different order here would compare against the wrong
    // file. Which branch below runs depends on the machine.
    const auto installed = std::find_if(std::begin(default_country_files), std::end(default_country_files),
                                        [](const std::string& file) { return fs::exists(file); });
    if (installed != std::end(default_country_files)) {
        auto with_it = run({"--import", "log.adi", "JO62QM", "--country", *installed});
        EXPECT_EQ(result.output, with_it.output);
        EXPECT_EQ(result.errors, with_it.errors);
        // This text occurs only in lines that gather QSOs under an entity, so it shows that the
        // country file placed some. In the other branch its absence shows that none did.
        EXPECT_NE(result.output.find("Rufzeichen, "), std::string::npos);
    } else {
        EXPECT_EQ(result.output.find("Rufzeichen, "), std::string::npos);
        EXPECT_TRUE(result.errors.starts_with("Hinweis: ohne Laenderdatei werden nur QSOs mit eigenem Standort "
                                              "eingetragen; --country DATEI gibt eine an (sonst " +
                                              default_country_files[0] +
                                              " oder cty.dat, Debian-Paket hamradio-files)\r\n"));
    }
}

// The stations of a log of a few hundred QSOs, converted: each distance and
// bearing as rotctl's qrb gives them from the same two positions, within
// the rounding of both and the slightly different Earth radius; and so the
// entities of a log that has no grid at all.
TEST_F(AdifImport, ConvertedStationsAgreeWithRotctl)
{
    const std::string rotctl = testing_support::find_on_path("rotctl");
    // Ends the test here as skipped, since there is nothing to compare with; the other tests do
    // not need rotctl.
    if (rotctl.empty())
        GTEST_SKIP() << "needs rotctl (libhamlib-utils)";
    copy_fixture("worked", "worked.adi");
    testing_support::expect_import_agrees_with_rotctl(DIVAVIV_PROGRAM, rotctl, "worked.adi", "JO62QM", dir.path(),
                                                      200, {"--country", "cty.dat"});
    copy_fixture("lotw_report", "lotw.adi");
    // A second locator, so that distances and bearings are checked from another origin as well.
    // This log's stations all get their positions from the country file, which makes the option
    // necessary.
    testing_support::expect_import_agrees_with_rotctl(DIVAVIV_PROGRAM, rotctl, "lotw.adi", "JN58TD", dir.path(), 8,
                                                      {"--country", "cty.dat"});
}

}  // namespace
