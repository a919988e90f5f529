// SPDX-License-Identifier: MIT
// The own log imported by the real binary: told from a country file by its
// content, its errors and warnings as the console shows them, and its
// stations converted, held against hamlib's rotctl (qrb).
#include "program_runner.h"
#include "rotctl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::write_file;

const fs::path fixtures = fs::path(SOURCE_DIR) / "tests" / "data" / "adif";

using testing_support::split;

class AdifImport : public testing_support::program_test {
protected:
    AdifImport() : program_test(DIVAVIV_PROGRAM) {}
    // The fixture under a name of the test's choice in the scratch directory.
    void copy_fixture(const std::string& fixture, const std::string& as)
    {
        write_file(dir / as, read_file(fixtures / (fixture + ".adi")));
    }
};

TEST_F(AdifImport, WritesOneRecordPerStationAndWarnsOfWhatItPassesOver)
{
    copy_fixture("grid_word", "log.adi");
    auto result = run({"--import", "log.adi", "JO62QM"});
    EXPECT_EQ(result.exit_status, 0);
    expect_bytes("My QTH : JO62QM\r\nK2ABC:K2ABC:0:40.5000:-75.0000:0\r\n", result.output);
    expect_bytes("Warnung: log.adi QSO 1 (W1AW): GRIDSQUARE ist kein Locator\r\n"
                 "Warnung: log.adi QSO 2 (K1ABC): GRIDSQUARE mit 2 Zeichen zu grob\r\n",
                 result.errors);

    // Twenty QSOs are named, the rest counted; a QSO without a call says so.
    std::string log = "<CALL:4>K3AB <GRIDSQUARE:4>FM19 <EOR>\n";
    for (int i = 0; i < 24; ++i)
        log += "<CALL:4>K4AB <EOR>\n";
    log += "<GRIDSQUARE:4>FM19 <EOR>\n";
    write_file(dir / "many.adi", log);
    result = run({"--import", "many.adi", "FN20"});
    EXPECT_EQ(result.exit_status, 0);
    expect_bytes("My QTH : FN20\r\nK3AB:K3AB:0:39.5000:-77.0000:0\r\n", result.output);
    std::vector<std::string> warnings = split(result.errors, '\n');
    ASSERT_EQ(warnings.size(), 21u);
    EXPECT_EQ(warnings[0], "Warnung: many.adi QSO 2 (K4AB): kein Standort (LAT/LON, GRIDSQUARE)");
    EXPECT_EQ(warnings[19], "Warnung: many.adi QSO 21 (K4AB): kein Standort (LAT/LON, GRIDSQUARE)");
    EXPECT_EQ(warnings[20], "Warnung: 5 weitere QSOs ausgelassen oder mit Zweifel");
}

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
        auto result = run({"--import", "log.adi", "JO62QM"});
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.output, "");
        expect_bytes(c.errors, result.errors);
    }
    write_file(dir / "none.adi", "<CALL:4>W1AW <GRIDSQUARE:2>FN <EOR>\n<CALL:4>W2AW <EOR>\n");
    auto result = run({"--import", "none.adi", "JO62QM"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.output, "");
    expect_bytes("Warnung: none.adi QSO 1 (W1AW): GRIDSQUARE mit 2 Zeichen zu grob\r\n"
                 "Warnung: none.adi QSO 2 (W2AW): kein Standort (LAT/LON, GRIDSQUARE)\r\n"
                 "Error: none.adi enthaelt keinen Standort\r\n",
                 result.errors);
}

// Which of the two formats a file holds, its content tells, never its name.
TEST_F(AdifImport, TellsALogFromACountryFileByItsContent)
{
    copy_fixture("no_header", "cty.dat");
    auto log = run({"--import", "cty.dat", "JO62QM"});
    EXPECT_EQ(log.exit_status, 0);
    EXPECT_NE(log.output.find("\r\n"), std::string::npos);

    const std::string country = "Monaco:  14:  27:  EU:   43.73:    -7.40:    -1.0:  3A:\n"
                                "    3A,=3A2MW<43.7/-7.4>;\n";  // an alias with a position of its own
    write_file(dir / "log.adi", country);
    auto countries = run({"--import", "log.adi", "JO62QM"});
    EXPECT_EQ(countries.exit_status, 0) << countries.errors;
    expect_bytes("My QTH : JO62QM\r\n3A:Monaco:14:43.73:7.40:27\r\n", countries.output);
}

TEST_F(AdifImport, RefusesAStandardOutputThatWouldLoseTheList)
{
    copy_fixture("no_header", "log.adi");
    const std::string before = read_file(dir / "log.adi");
    auto closed = run({"--import", "log.adi", "JO62QM"}, {.close_output = true});
    EXPECT_EQ(closed.exit_status, 1);
    EXPECT_NE(closed.errors.find("geschlossen"), std::string::npos);
    auto itself = run({"--import", "log.adi", "JO62QM"},
                      {.output_file = (dir / "log.adi").string(), .output_file_kept = true});
    EXPECT_EQ(itself.exit_status, 1);
    EXPECT_EQ(itself.errors, "Error: die Standardausgabe ist log.adi selbst, sie wuerde ueberschrieben\r\n");
    expect_bytes(before, read_file(dir / "log.adi"));
}

// The stations of a log of a few hundred QSOs, converted: each distance and
// bearing as rotctl's qrb gives them from the same two positions, within
// the rounding of both and the slightly different Earth radius.
TEST_F(AdifImport, ConvertedStationsAgreeWithRotctl)
{
    const std::string rotctl = testing_support::find_on_path("rotctl");
    if (rotctl.empty())
        GTEST_SKIP() << "needs rotctl (libhamlib-utils)";
    copy_fixture("worked", "worked.adi");
    testing_support::expect_import_agrees_with_rotctl(DIVAVIV_PROGRAM, rotctl, "worked.adi", "JO62QM", dir.path(),
                                                      200);
}

}  // namespace
