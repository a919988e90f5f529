// SPDX-License-Identifier: MIT
// divaviv's command line as users type it: options before, between and after
// the names, "--" and names that begin with '-', wrong options; --strict;
// and the import against what can lose or garble the list it writes.
#include "program_runner.h"
#include "station_fixtures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using testing_support::banner;
using testing_support::good_result;
using testing_support::read_fault;
using testing_support::read_file;
using testing_support::station_list;
using testing_support::write_file;
namespace fs = std::filesystem;
using namespace std::string_literals;

// Compared only as the start of standard error, so the program may print more help after these
// three lines. A change to their wording or line ends must be made here as well.
const std::string usage_lines = "Aufruf: DIVAVIV [OPTIONEN] [EINGABE [AUSGABE]]\r\n"
                                "       DIVAVIV --import LOG.adi [LOCATOR] [--country LAENDERDATEI] [AUSWAHL] [--map KARTE]\r\n"
                                "       DIVAVIV --import LAENDERDATEI LOCATOR [--needed LOG.adi [AUSWAHL]] [--map KARTE]\r\n";

// dir and run() come from program_test. The tests pass bare file names and then look for them
// under dir, so they depend on the program working in that directory.
class DivavivOptions : public testing_support::program_test {
protected:
    DivavivOptions() : program_test(DIVAVIV_PROGRAM) {}
};

// What a file must hold afterwards: these bytes, any map, or nothing at all.
constexpr const char* is_a_map = "<svg";
// A null pointer stands for "no such file", which differs from "": an empty string demands a file
// that exists and holds nothing.
constexpr const char* is_absent = nullptr;

// One row of the table below: a command line, and what the program must answer and leave behind.
struct command_case {
    std::vector<std::string> arguments;
    int exit_status;
    // An empty string here matches any text, so rows that give "" make no statement about standard
    // error.
    std::string errors;  // the start of standard error
    // The contents are plain pointers that the row does not own. Whatever c_str() they come from
    // must outlive the table.
    std::map<std::string, const char*> files;
};

// Runs every command line of one table against a directory that is filled anew for each row. Exit
// status 2 is a refused command line, 1 a run that began and failed, 0 a finished conversion.
TEST_F(DivavivOptions, TakesOptionsAnywhereBeforeTheirEnd)
{
    // A local string that lives as long as the table, because the rows keep pointers into it.
    const std::string result = good_result;
    const std::string unknown = "Error: unbekannte Option ";
    // Also expected for "--map --strict": an option that follows is not taken as the missing
    // value, and that row checks that no file called --strict appears.
    const std::string no_map_name = "Error: --map braucht einen Dateinamen\r\n";
    const std::string no_import_names =
        "Error: --import braucht eine Datei und den LOCATOR (bei einem Log mit MY_GRIDSQUARE nur die Datei)\r\n";
    const std::string import_only =
        "Error: --country, --output, --needed, --band, --mode und --confirmed gelten nur mit --import\r\n";
    // The expected files show how the names were understood. Names are upper-cased, so "-dash.dat"
    // reads -DASH.DAT, and "--map" after "--" becomes the list --MAP, which does not exist: status
    // 1 and an empty VUR.ERG, but no map.
    const command_case cases[] = {
        // Options before, between and after the names, both forms of a value.
        {{"LISTE.DAT", "--map", "x.svg"}, 0, "", {{"VUR.ERG", result.c_str()}, {"x.svg", is_a_map}, {"--MAP", is_absent}}},
        {{"LISTE.DAT", "OUT.ERG", "--map", "x.svg"}, 0, "", {{"OUT.ERG", result.c_str()}, {"x.svg", is_a_map}}},
        {{"--map=x.svg", "LISTE.DAT"}, 0, "", {{"VUR.ERG", result.c_str()}, {"x.svg", is_a_map}}},
        {{"LISTE.DAT", "--map=x.svg", "OUT.ERG"}, 0, "", {{"OUT.ERG", result.c_str()}, {"x.svg", is_a_map}}},
        {{"--strict", "LISTE.DAT", "--map", "x.svg", "OUT.ERG"}, 0, "", {{"OUT.ERG", result.c_str()}, {"x.svg", is_a_map}}},
        // Names beyond the second are ignored, as they always were.
        {{"LISTE.DAT", "OUT.ERG", "THIRD.ERG"}, 0, "", {{"OUT.ERG", result.c_str()}, {"THIRD.ERG", is_absent}}},
        // After "--" every argument is a name; "./-" reaches one before it.
        {{"--", "-dash.dat"}, 0, "", {{"VUR.ERG", result.c_str()}}},
        {{"./-dash.dat", "--map", "x.svg"}, 0, "", {{"VUR.ERG", result.c_str()}, {"x.svg", is_a_map}}},
        {{"--map", "x.svg", "--", "--map"}, 1, "", {{"VUR.ERG", ""}, {"x.svg", is_absent}}},
        {{"-"}, 1, "", {{"VUR.ERG", ""}}},  // a lone '-' is a name
        // Wrong command lines touch no file.
        {{"--bogus", "LISTE.DAT"}, 2, unknown + "--bogus\r\n" + usage_lines, {{"VUR.ERG", is_absent}}},
        {{"LISTE.DAT", "-x"}, 2, unknown + "-x\r\n" + usage_lines, {{"VUR.ERG", is_absent}, {"X", is_absent}}},
        {{"LISTE.DAT", "--map"}, 2, no_map_name + usage_lines, {{"VUR.ERG", is_absent}}},
        {{"--map", "--strict", "LISTE.DAT"}, 2, no_map_name, {{"VUR.ERG", is_absent}, {"--strict", is_absent}}},
        {{"--map=", "LISTE.DAT"}, 2, no_map_name, {{"VUR.ERG", is_absent}}},
        {{"--strict=yes", "LISTE.DAT"}, 2, unknown + "--strict=yes\r\n", {{"VUR.ERG", is_absent}}},
        {{"--radius", "500", "LISTE.DAT"}, 2,
         "Error: --radius, --title, --time, --grid, --paper und --miles gelten nur mit --map\r\n",
         {{"VUR.ERG", is_absent}}},
        {{"--map", "x.svg", "--radius", "50"}, 2, "Error: --radius braucht eine Zahl von 100 bis 20015\r\n",
         {{"VUR.ERG", is_absent}, {"x.svg", is_absent}}},
        {{"--map", "x.svg", "--time", "2027-02-29T18:00Z", "LISTE.DAT"}, 2,
         "Error: --time braucht eine Zeit in UTC wie 2027-01-03T18:00Z (1950 bis 2100) oder now\r\n",
         {{"VUR.ERG", is_absent}, {"x.svg", is_absent}}},
        {{"--map", "x.svg", "--paper", "legal", "LISTE.DAT"}, 2,
         "Error: --paper braucht a4, a3, letter oder tabloid, auch mit -landscape\r\n",
         {{"VUR.ERG", is_absent}, {"x.svg", is_absent}}},
        {{"--import"}, 2, no_import_names + usage_lines, {}},
        {{"--import", "a", "JO40HD", "b"}, 2, no_import_names, {}},
        {{"--country", "c.dat", "LISTE.DAT"}, 2, import_only, {{"VUR.ERG", is_absent}}},
        {{"LISTE.DAT", "--output", "OUT.DAT"}, 2, import_only, {{"VUR.ERG", is_absent}, {"OUT.DAT", is_absent}}},
        {{"--confirmed"}, 2, import_only, {{"VUR.ERG", is_absent}}},
        {{"--import", "a", "--band"}, 2, "Error: --band braucht ein Band (etwa 20m)\r\n", {}},
        {{"--import", "a", "--output", "--needed", "b"}, 2, "Error: --output braucht einen Dateinamen\r\n",
         {{"--needed", is_absent}}},
        {{"--import", "a", "JO40HD", "--map", "x.svg", "--strict"}, 2,
         "Error: --strict gilt fuer die Umrechnung einer Stationsliste\r\n", {{"x.svg", is_absent}}},
        {{"--import", "a", "--title", "x"}, 2,
         "Error: --radius, --title, --time, --grid, --paper und --miles gelten nur mit --map\r\n", {}},
    };
    for (const auto& c : cases) {
        // The joined command line labels a failure, since the rows have no names of their own.
        std::string line;
        for (const std::string& argument : c.arguments)
            line += argument + " ";
        SCOPED_TRACE(line);
        // An x.svg or VUR.ERG left by the row before would break the checks for absent files, or
        // satisfy a check for a file this run never wrote.
        for (const auto& entry : fs::directory_iterator(dir.path()))
            fs::remove_all(entry.path());
        write_file(dir / "LISTE.DAT", station_list(1));
        write_file(dir / "-DASH.DAT", station_list(1));
        // VUR.DAT is the list read when no name is given. With this unusable header, a run that
        // lost the name LISTE.DAT on its command line ends with status 1 instead of passing by
        // luck.
        write_file(dir / "VUR.DAT", "no header\r\n");

        auto run_result = run(c.arguments);
        EXPECT_EQ(run_result.exit_status, c.exit_status);
        EXPECT_TRUE(run_result.errors.starts_with(c.errors)) << run_result.errors;
        // A refused command line must keep standard output empty, without even the banner. Other
        // runs may print there, and this table does not check what.
        if (c.exit_status == 2) {
            EXPECT_EQ(run_result.output, "");
        }
        for (const auto& [name, expected] : c.files) {
            SCOPED_TRACE(name);
            // The two markers are recognised by address, not by text, so a row has to use the
            // constants themselves. Both tests must come before the last branch, which would
            // otherwise build a string from a null pointer.
            if (expected == is_absent)
                EXPECT_FALSE(fs::exists(dir / name));
            else if (expected == is_a_map)
                EXPECT_NE(read_file(dir / name).find(is_a_map), std::string::npos);
            else
                expect_bytes(expected, read_file(dir / name));
        }
    }
}

// Compares a run with --strict to one without it on the same list: only the exit status and one
// closing error line may differ.
TEST_F(DivavivOptions, StrictFailsARunWhoseNumbersWereNotReadAsWritten)
{
    // Two faulty lines. In "08" the number ends after the 0 and the 8 is read as the latitude,
    // which shifts the fields after it; "41,7" ends at the comma. Each line has more than one bad
    // field, yet the message expected below says 2, because it counts lines and not fields.
    write_file(dir / "VUR.DAT", station_list(1) + "CU:Cuba:08:21.5:-80.0:11\r\nI:Comma:15:41,7:12.5:28\r\n");
    auto lenient = run();
    EXPECT_EQ(lenient.exit_status, 0);
    // Must be read before the strict run, which writes to the same VUR.ERG.
    const std::string result = read_file(dir / "VUR.ERG");

    auto strict = run({"--strict"});
    EXPECT_EQ(strict.exit_status, 1);
    expect_bytes(lenient.output, strict.output);
    expect_bytes(result, read_file(dir / "VUR.ERG"));  // written all the same
    expect_bytes(lenient.errors + "Error: 2 Zeilen nicht wie geschrieben gelesen\r\n", strict.errors);

    // The counterpart: on a list without such lines --strict changes nothing and stays silent.
    write_file(dir / "VUR.DAT", station_list(3));
    auto clean = run({"--strict"});
    EXPECT_EQ(clean.exit_status, 0);
    EXPECT_EQ(clean.errors, "");
}

const std::string country_file = "Monaco:  14:  27:  EU:   43.73:    -7.40:    -1.0:  3A:\n    3A;\n"
                                 "Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:\n"
                                 "    DA,DB,DC,\n    DL;\n";
// The import reorders the fields to prefix, name, CQ zone, latitude, longitude, ITU zone, and
// turns the sign of the longitude, as the country file counts west as positive: -7.40 becomes
// 7.40.
const std::string imported = "My QTH : JO40HD\r\n3A:Monaco:14:43.73:7.40:27\r\nDL:Fed. Rep. of Germany:14:51.00:10.00:28\r\n";

TEST_F(DivavivOptions, ImportRefusesAStandardOutputThatWouldLoseTheList)
{
    write_file(dir / "cty.dat", country_file);
    // Closed: the list would have gone to the null device.
    for (const std::vector<std::string>& output : {std::vector<std::string>{}, {"--output", "-"},
                                                   {"--output", "/dev/stdout"}}) {
        // The empty extra list stands for the default, which is standard output too, so all three
        // spellings must be refused alike.
        std::vector<std::string> arguments{"--import", "cty.dat", "JO40HD"};
        arguments.insert(arguments.end(), output.begin(), output.end());
        SCOPED_TRACE(arguments.back());
        auto closed = run(arguments, {.close_output = true});
        EXPECT_EQ(closed.exit_status, 1);
        EXPECT_EQ(closed.errors, "Error: die Standardausgabe ist geschlossen, die Stationsliste ginge verloren\r\n");
    }

    // The country file itself, opened as `1<> cty.dat` opens it.
    auto itself = run({"--import", "cty.dat", "JO40HD"}, {.output_file = (dir / "cty.dat").string(), .output_file_kept = true});
    EXPECT_EQ(itself.exit_status, 1);
    EXPECT_EQ(itself.errors, "Error: die Standardausgabe ist cty.dat selbst, sie wuerde ueberschrieben\r\n");
    // Unchanged bytes prove that the refusal came before the first write. The file had to be
    // opened without being cut, or it would have been empty before the program started.
    expect_bytes(country_file, read_file(dir / "cty.dat"));

    // The same command with an ordinary standard output succeeds, so the refusals above are due to
    // the output alone.
    auto good = run({"--import", "cty.dat", "JO40HD"});
    EXPECT_EQ(good.exit_status, 0);
    expect_bytes(imported, good.output);
}

TEST_F(DivavivOptions, ImportNamesTheLineWithAControlByteInAPrefixOrName)
{
    const std::string control_error = "Name oder Praefix enthaelt ein Steuerzeichen";
    struct control_case {
        std::string file;
        std::string error;
    };
    // NUL and BEL stand in a name, ESC and DEL in a prefix. The first row needs the s suffix,
    // since a plain literal would end at its NUL byte when appended.
    const control_case cases[] = {
        {country_file + "Nul\0Land:  1:  2:  EU:  1.00:  2.00:  0.0:  NL:\n    NL;\n"s, "Zeile 6: " + control_error},
        {country_file + "Bell\x07Land:  1:  2:  EU:  1.00:  2.00:  0.0:  BL:\n    BL;\n", "Zeile 6: " + control_error},
        {country_file + "Land:  1:  2:  EU:  1.00:  2.00:  0.0:  E\x1B" "L:\n    EL;\n", "Zeile 6: " + control_error},
        {country_file + "Land:  1:  2:  EU:  1.00:  2.00:  0.0:  D\x7FL:\n    DL;\n", "Zeile 6: " + control_error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        write_file(dir / "cty.dat", c.file);
        auto result = run({"--import", "cty.dat", "JO40HD"});
        EXPECT_EQ(result.exit_status, 1);
        // Two good entries come before the bad one, yet none of them may appear: the list is
        // written only if the whole file is accepted.
        EXPECT_EQ(result.output, "");
        expect_bytes("Error: cty.dat " + c.error + "\r\n", result.errors);
    }
}

TEST_F(DivavivOptions, ImportPassesOverAByteOrderMark)
{
    write_file(dir / "cty.dat", "\xEF\xBB\xBF" + country_file);
    auto result = run({"--import", "cty.dat", "JO40HD"});
    EXPECT_EQ(result.exit_status, 0);
    // Were the mark kept, its three bytes would become part of the first name, Monaco.
    expect_bytes(imported, result.output);
}

TEST_F(DivavivOptions, ImportReportsAReadErrorAsSuchAndNeverAsASyntaxError)
{
    write_file(dir / "cty.dat", country_file);
    // The reason is taken from strerror() because its wording depends on the C library.
    const std::string unreadable = "Error: cty.dat konnte nicht vollstaendig gelesen werden\r\nGrund: cty.dat: " +
                                   std::string(std::strerror(EIO)) + "\r\n";
    // Inside the first entity line, and inside the last alias list.
    for (std::size_t after : {std::size_t{10}, country_file.size() - 5}) {
        // Ten bytes end at "Monaco:  1", a line without its other fields; five bytes before the
        // end, the last alias list still lacks its ';'. Either could pass for a syntax error if
        // the failed read were taken for the end of the file.
        SCOPED_TRACE(after);
        auto result = run({"--import", "cty.dat", "JO40HD"}, {.environment = read_fault("cty.dat", "eio", after)});
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.output, "");
        expect_bytes(unreadable, result.errors);
    }
}

TEST_F(DivavivOptions, ImportStopsOnALineWithoutEndInLittleMemory)
{
    // An entity line that never ends, and an alias line that never ends:
    // neither is held whole.
    const std::string endless(64 * 1024 * 1024, 'x');
    struct endless_case {
        std::string file;
        std::string error;
    };
    const endless_case cases[] = {
        {"Land:  1:  2:  EU:  1.00:  2.00:  0.0:  LL:" + endless,
         "Error: cty.dat Zeile 1: Eintragszeile ohne Ende (mehr als 4096 Zeichen)\r\n"},
        {country_file + "Land:  1:  2:  EU:  1.00:  2.00:  0.0:  LL:\n    " + endless,
         "Error: cty.dat Zeile 7: Alias laenger als 256 Zeichen\r\n"},
    };
    for (const auto& c : cases) {
        write_file(dir / "cty.dat", c.file);
        // 32 << 20 is 32 MiB, half the length of the endless line, so a program that gathered the
        // line whole would run out of memory instead of giving the expected message. Sanitized
        // builds pass 0, because a tool such as AddressSanitizer reserves far more address space
        // than that for itself.
        auto result = run({"--import", "cty.dat", "JO40HD"},
                          {.address_space_limit = PROGRAMS_SANITIZED ? 0 : std::size_t{32} << 20});
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.output, "");
        expect_bytes(c.error, result.errors);
    }
}

// Five bytes cannot hold a header such as "My QTH : JO40HD", so the reader has to tell a failed
// read from a short line before it judges the header.
TEST_F(DivavivOptions, AReadErrorInTheFirstLineOfAListIsNoRejectedHeader)
{
    write_file(dir / "VUR.DAT", station_list(1));
    auto result = run({}, {.environment = read_fault("VUR.DAT", "eio", 5)});
    EXPECT_EQ(result.exit_status, 1);
    // A conversion reports the error on standard output after the banner and only the reason on
    // standard error. The import puts both on standard error, since its standard output carries
    // the list.
    expect_bytes(banner + "Error: VUR.DAT konnte nicht vollstaendig gelesen werden\r\n", result.output);
    expect_bytes("Grund: VUR.DAT: " + std::string(std::strerror(EIO)) + "\r\n", result.errors);
}

}  // namespace
