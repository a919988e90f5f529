// SPDX-License-Identifier: MIT
// Reading an ADIF log (tag format) into station-list records. Every log is
// read whole and in pieces of every size, so that the ends of reads fall
// inside specifiers, data and UTF-8 characters.
#include "adif_log.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace divaviv {
namespace {

std::string fixture(const std::string& name)
{
    std::ifstream file(std::string(ADIF_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file.is_open()) << name;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Findings as main shows them, without the file name.
std::vector<std::string> shown(const adif_log& log)
{
    std::vector<std::string> lines;
    for (const adif_finding& f : log.findings)
        lines.push_back(std::string("QSO ").append(std::to_string(f.qso)).append(" (").append(f.call).append("): ").append(f.what));
    if (log.findings_not_kept > 0)
        lines.push_back(std::string("+").append(std::to_string(log.findings_not_kept)));
    return lines;
}

void expect_same(const adif_log& a, const adif_log& b, std::size_t piece)
{
    EXPECT_EQ(a.outcome, b.outcome) << "piece " << piece;
    EXPECT_EQ(a.records, b.records) << "piece " << piece;
    EXPECT_EQ(shown(a), shown(b)) << "piece " << piece;
    EXPECT_EQ(a.qsos, b.qsos) << "piece " << piece;
    EXPECT_EQ(a.error_byte, b.error_byte) << "piece " << piece;
    EXPECT_EQ(a.error, b.error) << "piece " << piece;
}

// The log read at once, after checking that reads of every size up to the
// whole file (and then some larger ones) give the same.
adif_log read(const std::string& bytes)
{
    common::memory_source whole(bytes);
    adif_log log = read_adif_log(whole);
    std::vector<std::size_t> pieces;
    for (std::size_t piece = 1; piece <= std::min<std::size_t>(bytes.size(), 400); ++piece)
        pieces.push_back(piece);
    for (std::size_t piece : {4093, 4096, 65535, 65536, 65537, 100000})
        if (piece < bytes.size())
            pieces.push_back(piece);
    for (std::size_t piece : pieces) {
        testing_support::piecewise_source source(bytes, piece);
        expect_same(read_adif_log(source), log, piece);
    }
    return log;
}

struct fixture_case {
    const char* file;
    std::vector<std::string> records;
    std::vector<std::string> findings;
};

TEST(AdifLog, ReadsEachFixtureIntoStations)
{
    const fixture_case cases[] = {
        // The header's CALL is the own station's, no QSO.
        {"header.adi",
         {"F5ABC:Paris:14:48.5000:3.0000:27", "G4ABC:John:14:51.5208:-0.1250:27"},
         {}},
        {"no_header.adi",
         {"F5ABC:Paris:14:48.5000:3.0000:27", "G4ABC:John:14:51.5208:-0.1250:27"},
         {}},
        {"lower_case.adi",
         {"F5ABC:Paris:14:48.5000:3.0000:27", "G4ABC:John:14:51.5208:-0.1250:27"},
         {}},
        {"types.adi", {"F5ABC:Paris:14:48.8567:2.3508:27"}, {}},
        // The NOTES hide a CALL and an EOR; the QTH's line end becomes a space.
        {"markup_in_data.adi",
         {"F5ABC:Paris  <Nord>>:0:48.5000:3.0000:0", "G4ABC:G4ABC:0:51.5208:-0.1250:0"},
         {}},
        {"utf8_bytes.adi", {"DL1ABC:M\xC3\xBCnchen:0:48.1458:11.6250:0"}, {}},
        {"utf8_characters.adi", {"EA4XY:Jos\xC3\xA9:0:40.4375:-3.7083:0"}, {}},
        {"grid_ext.adi", {"DL1ABC:DL1ABC:0:52.5169:13.3585:0"}, {}},
        {"grid_word.adi",
         {"K2ABC:K2ABC:0:40.5000:-75.0000:0"},
         {"QSO 1 (W1AW): GRIDSQUARE ist kein Locator", "QSO 2 (K1ABC): GRIDSQUARE mit 2 Zeichen zu grob"}},
        // The second LAT has 71 minutes: its grid is taken instead.
        {"latlon_and_grid.adi",
         {"DL1ABC:DL1ABC:0:52.5187:13.4076:0", "DL2ABC:DL2ABC:0:52.5208:13.3750:0"},
         {}},
        {"grid_lengths.adi",
         {"SM4A:SM4A:0:60.5000:15.0000:0", "SM5A:SM5A:0:59.0208:16.8750:0", "SM6A:SM6A:0:57.6979:11.9292:0"},
         {}},
        {"no_position.adi",
         {"JA2ABC:Japan:0:35.5000:139.0000:0"},
         {"QSO 1 (JA1ABC): kein Standort (LAT/LON, GRIDSQUARE)"}},
        // The same call in the same square again is the same station.
        {"repeated_call.adi",
         {"DL1ABC:Berlin:0:52.5208:13.3750:0", "DL1ABC:Frankfurt:0:50.1458:8.6250:0"},
         {}},
        {"truncated_last.adi",
         {"F5ABC:F5ABC:0:48.5000:3.0000:0", "G4ABC:G4ABC:0:51.5208:-0.1250:0"},
         {"QSO 2 (G4ABC): kein <EOR> am Dateiende, trotzdem gelesen"}},
    };
    for (const fixture_case& c : cases) {
        SCOPED_TRACE(c.file);
        adif_log log = read(fixture(c.file));
        EXPECT_EQ(log.outcome, adif_outcome::stations);
        EXPECT_EQ(log.records, c.records);
        EXPECT_EQ(shown(log), c.findings);
    }
}

// The generated log kept for looking at a map (bench/generate_inputs adif 400 1000 7).
TEST(AdifLog, ReadsTheWorkedLog)
{
    adif_log log = read(fixture("worked.adi"));
    EXPECT_EQ(log.outcome, adif_outcome::stations);
    EXPECT_EQ(log.qsos, 400);
    EXPECT_EQ(log.records.size(), 236u);
    EXPECT_EQ(log.records.front(), "VE3GFB:Canada:4:42.9792:-77.2917:4");
    EXPECT_EQ(log.findings.size() + static_cast<std::size_t>(log.findings_not_kept), 32u);
    for (const adif_finding& finding : log.findings)
        EXPECT_TRUE(finding.what == "kein Standort (LAT/LON, GRIDSQUARE)" ||
                    finding.what == "GRIDSQUARE mit 2 Zeichen zu grob" || finding.what == "GRIDSQUARE ist kein Locator")
            << finding.what;
}

TEST(AdifLog, StopsAtTheFieldThatCannotBeRead)
{
    struct error_case {
        const char* file;
        std::int64_t byte;
        const char* what;
    };
    const error_case cases[] = {
        {"past_end.adi", 53, "Laenge reicht ueber das Dateiende"},
        {"unreadable_field.adi", 53, "Feldangabe nicht lesbar"},
    };
    for (const error_case& c : cases) {
        SCOPED_TRACE(c.file);
        adif_log log = read(fixture(c.file));
        EXPECT_EQ(log.outcome, adif_outcome::format_error);
        EXPECT_EQ(log.error_byte, c.byte);
        EXPECT_EQ(log.error, c.what);
    }
}

TEST(AdifLog, TellsWhichSpecifiersCannotBeRead)
{
    struct specifier_case {
        std::string log;
        std::int64_t byte;  // -1: no error
    };
    const std::string qso = "<CALL:5>F5ABC<GRIDSQUARE:4>JN18<EOR>";
    const specifier_case cases[] = {
        {qso + "<QTH:>x<EOR>", 36},
        {qso + "<QTH:-5>x<EOR>", 36},
        {qso + "<QTH:5 >Paris<EOR>", 36},
        {qso + "<QTH:1234567890123456789>x<EOR>", 36},  // more digits than any file needs
        {qso + "<QTH:5:" + std::string(17, 'S') + ">Paris<EOR>", 36},
        {qso + "<QTH:5:S", 36},  // the file ends inside the specifier
        {qso + "<QTH:5", 36},
        // Text that merely holds a '<' is no specifier and is passed over.
        {qso + "a < b, c<d and <APP_X> <:3>, <" + std::string(101, 'N') + ":3>abc<", -1},
        {qso + " <CALL", -1},
    };
    for (const specifier_case& c : cases) {
        SCOPED_TRACE(c.log);
        adif_log log = read(c.log);
        if (c.byte < 0) {
            EXPECT_EQ(log.outcome, adif_outcome::stations);
            EXPECT_EQ(log.records, std::vector<std::string>{"F5ABC:F5ABC:0:48.5000:3.0000:0"});
            EXPECT_EQ(log.qsos, 1);
        } else {
            EXPECT_EQ(log.outcome, adif_outcome::format_error);
            EXPECT_EQ(log.error_byte, c.byte);
            EXPECT_EQ(log.error, "Feldangabe nicht lesbar");
        }
    }
}

TEST(AdifLog, CountsLengthsInBytesUnlessThatEndsInsideACharacter)
{
    struct length_case {
        std::string qth_field;  // the QTH field and what follows it up to the grid
        std::string name;
    };
    const length_case cases[] = {
        {"<QTH:7>Krak\xC3\xB3w", "Krak\xC3\xB3w"},        // bytes
        {"<QTH:6>Krak\xC3\xB3w", "Krak\xC3\xB3"},         // bytes end on a character: the 'w' is passed over
        {"<QTH:4>Jos\xC3\xA9", "Jos\xC3\xA9"},            // characters
        {"<QTH:3>\xE2\x82\xAC\xE2\x82\xAC!", "\xE2\x82\xAC"},               // one euro sign in bytes
        {"<QTH:2>\xE2\x82\xAC\xE2\x82\xAC!", "\xE2\x82\xAC\xE2\x82\xAC"},  // two in characters
        {"<QTH:2>\xF0\x9F\x93\xA1x", "\xF0\x9F\x93\xA1x"},  // a four-byte character
        {"<QTH:1>\xC3\xA9\xC3\xA9", "\xC3\xA9"},
        // Latin-1 and broken sequences are single bytes, kept as they are.
        {"<QTH:4>Jos\xE9 ", "Jos\xE9"},
        {"<QTH:2>a\xE2\x82", "a\xE2"},
        {"<QTH:2>a\xC3 \xA9", "a\xC3"},
        {"<QTH:3>\xED\xA0\x80", "\xED\xA0\x80"},  // a surrogate is no character
        {"<QTH:2>\xC0\x80", "\xC0\x80"},          // nor is an overlong form
        // Ctrl-Z and a lone CR are bytes of the data like any other.
        {"<QTH:7>a\x1A" "b\rc\r\n", "a b c"},
    };
    for (const length_case& c : cases) {
        SCOPED_TRACE(c.qth_field);
        adif_log log = read("<CALL:5>F5ABC" + c.qth_field + "<GRIDSQUARE:4>JN18<EOR>");
        EXPECT_EQ(log.records, std::vector<std::string>{"F5ABC:" + c.name + ":0:48.5000:3.0000:0"});
    }
    // Counted in characters, the data runs past the end of the file.
    adif_log log = read("<CALL:5>F5ABC<QTH:3>\xC3\xA9\xC3\xA9");
    EXPECT_EQ(log.outcome, adif_outcome::format_error);
    EXPECT_EQ(log.error_byte, 13);
}

TEST(AdifLog, ChoosesTheNameAndZones)
{
    struct name_case {
        std::string fields;
        std::string record;  // empty: left out
        std::string finding;
    };
    const std::string grid = "<GRIDSQUARE:4>JN18";
    const name_case cases[] = {
        {"<CALL:5>F5ABC<QTH:5>Paris<NAME:4>Jean<COUNTRY:6>France", "F5ABC:Paris:0:48.5000:3.0000:0", ""},
        {"<CALL:5>F5ABC<QTH:2>  <NAME:4>Jean<COUNTRY:6>France", "F5ABC:Jean:0:48.5000:3.0000:0", ""},
        {"<CALL:5>F5ABC<COUNTRY:6>France", "F5ABC:France:0:48.5000:3.0000:0", ""},
        {"<CALL:7> f5abc <QTH:0>", "F5ABC:F5ABC:0:48.5000:3.0000:0", ""},
        {"<CALL:5>F5ABC<QTH:16>Paris: 15;Nord\t ", "F5ABC:Paris, 15,Nord:0:48.5000:3.0000:0", ""},
        {"<CALL:5>F5ABC<CQZ:3>014<ITUZ:2>08", "F5ABC:F5ABC:14:48.5000:3.0000:8", ""},
        {"<CALL:5>F5ABC<CQZ:2>40<ITUZ:2>90", "F5ABC:F5ABC:40:48.5000:3.0000:90", ""},
        {"<CALL:5>F5ABC<CQZ:0><ITUZ:1> ", "F5ABC:F5ABC:0:48.5000:3.0000:0", ""},
        {"<CALL:5>F5ABC<CQZ:2>41", "", "QSO 1 (F5ABC): CQZ nicht lesbar"},
        {"<CALL:5>F5ABC<ITUZ:2>1a", "", "QSO 1 (F5ABC): ITUZ nicht lesbar"},
        {"<CALL:5>F5ABC<ITUZ:4>0x10", "", "QSO 1 (F5ABC): ITUZ nicht lesbar"},
        {"<QTH:5>Paris", "", "QSO 1 (): kein Rufzeichen (CALL)"},
        {"<CALL:1> ", "", "QSO 1 (): kein Rufzeichen (CALL)"},
        {"<CALL:6>F5:ABC", "", "QSO 1 (F5:ABC): Rufzeichen mit Leer- oder Trennzeichen"},
        {"<CALL:6>f5 abc", "", "QSO 1 (F5 ABC): Rufzeichen mit Leer- oder Trennzeichen"},
        {"<CALL:6>F5\tABC", "", "QSO 1 (F5 ABC): Rufzeichen mit Leer- oder Trennzeichen"},
    };
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.fields);
        adif_log log = read(c.fields + grid + "<EOR>");
        EXPECT_EQ(log.records, c.record.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.record});
        EXPECT_EQ(shown(log), c.finding.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.finding});
        EXPECT_EQ(log.outcome, c.record.empty() ? adif_outcome::no_position : adif_outcome::stations);
    }
}

TEST(AdifLog, ReadsPositions)
{
    struct position_case {
        std::string fields;
        std::string position;  // "lat:lon", empty: left out
        std::string finding;
    };
    const position_case cases[] = {
        {"<LAT:11>S033 52.000<LON:11>W151 12.600", "-33.8667:-151.2100", ""},
        {"<LAT:11>n000 00.000<LON:11>w000 00.001", "0.0000:0.0000", ""},  // no "-0.0000"
        {"<LAT:11>N090 00.000<LON:11>E180 00.000", "90.0000:180.0000", ""},
        // Exact ties at the fifth decimal go to the even digit, as printf rounds.
        {"<LAT:11>N000 01.875<LON:11>W000 05.625", "0.0312:-0.0938", ""},
        {"<LAT:7>N52 30.<LON:8>E13 30.5", "", "QSO 1 (DL1ABC): LAT/LON nicht lesbar"},
        {"<LAT:6>N52 30<LON:8>E13 30.5", "52.5000:13.5083", ""},
        {"<LAT:11>N090 00.001<LON:11>E000 00.000", "", "QSO 1 (DL1ABC): LAT/LON nicht lesbar"},
        {"<LAT:11>E052 00.000<LON:11>N013 00.000", "", "QSO 1 (DL1ABC): LAT/LON nicht lesbar"},
        {"<LAT:11>N052 60.000<LON:11>E013 00.000", "", "QSO 1 (DL1ABC): LAT/LON nicht lesbar"},
        {"<LAT:11>N052 31.123", "", "QSO 1 (DL1ABC): LAT/LON nicht lesbar"},
        {"<LAT:11>N052 31.123<GRIDSQUARE:4>JO62", "52.5000:13.0000", ""},
        {"<GRIDSQUARE:10>JO62QM34AB", "52.5169:13.3585", ""},
        {"<GRIDSQUARE:12>JO62QM34AB12", "52.5169:13.3585", ""},  // the first ten characters
        {"<GRIDSQUARE:8>JO62QM34<GRIDSQUARE_EXT:4>abcd", "52.5169:13.3585", ""},
        {"<GRIDSQUARE:8>JO62QM35<GRIDSQUARE_EXT:2>z1", "52.5229:13.3625", ""},  // a bad extension is dropped
        {"<GRIDSQUARE:6>JO62QM<GRIDSQUARE_EXT:2>34", "52.5208:13.3750", ""},  // nothing to extend
        {"<GRIDSQUARE:8> JO62qm ", "52.5208:13.3750", ""},
        {"<GRIDSQUARE:6>JS62QM", "", "QSO 1 (DL1ABC): GRIDSQUARE ist kein Locator"},
        {"<GRIDSQUARE:6>JO62QY", "", "QSO 1 (DL1ABC): GRIDSQUARE ist kein Locator"},
        {"<GRIDSQUARE:5>JO62Q", "", "QSO 1 (DL1ABC): GRIDSQUARE ist kein Locator"},
        {"<GRIDSQUARE:0>", "", "QSO 1 (DL1ABC): GRIDSQUARE ist kein Locator"},
        {"<GRIDSQUARE:2>JO<LAT:3>N52", "", "QSO 1 (DL1ABC): GRIDSQUARE mit 2 Zeichen zu grob"},
    };
    for (const position_case& c : cases) {
        SCOPED_TRACE(c.fields);
        adif_log log = read("<CALL:6>DL1ABC" + c.fields + "<EOR>");
        std::vector<std::string> records;
        if (!c.position.empty())
            records.push_back("DL1ABC:DL1ABC:0:" + c.position + ":0");
        EXPECT_EQ(log.records, records);
        EXPECT_EQ(shown(log), c.finding.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.finding});
    }
}

TEST(AdifLog, WritesCoordinatesRoundedAsPrintfDoes)
{
    testing_support::random_bits random(11);
    std::string log_text;
    std::vector<std::string> expected;
    for (int i = 0; i < 3000; ++i) {
        unsigned lat_degrees = random.below(91), lon_degrees = random.below(181);
        unsigned lat_minutes = lat_degrees == 90 ? 0 : random.below(60000000);
        unsigned lon_minutes = lon_degrees == 180 ? 0 : random.below(60000000);
        char lat[32], lon[32];
        std::snprintf(lat, sizeof lat, "%c%03u %02u.%06u", random.below(2) ? 'N' : 'S', lat_degrees,
                      lat_minutes / 1000000, lat_minutes % 1000000);
        std::snprintf(lon, sizeof lon, "%c%03u %02u.%06u", random.below(2) ? 'E' : 'W', lon_degrees,
                      lon_minutes / 1000000, lon_minutes % 1000000);
        std::string call = std::string("K") + std::to_string(i);
        log_text += std::string("<CALL:") + std::to_string(call.size()) + ">" + call + "<LAT:14>" + lat + "<LON:14>" + lon + "<EOR>";
        double north = lat_degrees + lat_minutes / 1e6 / 60.0, east = lon_degrees + lon_minutes / 1e6 / 60.0;
        char position[64];
        std::snprintf(position, sizeof position, "%.4f:%.4f", lat[0] == 'S' ? -north : north,
                      lon[0] == 'W' ? -east : east);
        std::string text = position;
        for (std::size_t minus; (minus = text.find("-0.0000")) != std::string::npos;)
            text.erase(minus, 1);
        expected.push_back(call + ":" + call + ":0:" + text + ":0");
    }
    common::memory_source source(log_text);
    EXPECT_EQ(read_adif_log(source).records, expected);
}

TEST(AdifLog, ValuesLongerThanTheBufferStream)
{
    // A field that is not used may be of any length and hold anything.
    std::string notes(200000, 'x');
    for (std::size_t i = 0; i < notes.size(); i += 997)
        notes.replace(i, 5, "<EOR>");
    notes.replace(70000, 4, "\xE2\x82\xAC\xC3");
    std::string log_text = std::string("<CALL:5>F5ABC<NOTES:") + std::to_string(notes.size()) + ">" + notes +
                           "<GRIDSQUARE:4>JN18<EOR>";
    // A used one up to the limit; beyond it the QSO is unreadable.
    std::string qth(adif_value_limit, 'q');
    log_text += std::string("<CALL:5>G4ABC<QTH:") + std::to_string(qth.size()) + ">" + qth + "<GRIDSQUARE:4>IO91<EOR>";
    log_text += std::string("<CALL:5>G5ABC<QTH:") + std::to_string(qth.size() + 1) + ">" + qth + "q<GRIDSQUARE:4>IO91<EOR>";
    common::memory_source whole(log_text);
    adif_log log = read_adif_log(whole);
    for (std::size_t piece : {1, 3, 4096, 65536, 65539}) {
        testing_support::piecewise_source source(log_text, piece);
        expect_same(read_adif_log(source), log, piece);
    }
    EXPECT_EQ(log.records, (std::vector<std::string>{"F5ABC:F5ABC:0:48.5000:3.0000:0",
                                                     "G4ABC:" + qth + ":0:51.5000:-1.0000:0"}));
    EXPECT_EQ(shown(log), std::vector<std::string>{"QSO 3 (G5ABC): QTH laenger als 65536 Bytes"});
}

TEST(AdifLog, KeepsTheFirstTwentyFindingsAndCountsTheRest)
{
    std::string log_text = "<EOH>";
    for (int i = 0; i < 25; ++i)
        log_text += std::string("<CALL:4>W") + std::to_string(10 + i) + "A<EOR>\n";
    log_text += "<CALL:4>W1AW<GRIDSQUARE:4>FN31<EOR>";
    adif_log log = read(log_text);
    EXPECT_EQ(log.qsos, 26);
    ASSERT_EQ(log.findings.size(), findings_kept);
    EXPECT_EQ(log.findings.front().qso, 1);
    EXPECT_EQ(log.findings.back().qso, 20);
    EXPECT_EQ(log.findings.back().call, "W29A");
    EXPECT_EQ(log.findings_not_kept, 5);
    EXPECT_EQ(log.records, std::vector<std::string>{"W1AW:W1AW:0:41.5000:-73.0000:0"});
}

TEST(AdifLog, TakesLogsJoinedOneAfterAnother)
{
    // The second log's header fields are no QSO; an <EOR> without fields is one.
    const std::string log_text = fixture("header.adi") + "Second log\r\n<PROGRAMID:5>OTHER<CALL:6>DL0ABC<EOH>" +
                                 "<EOR><CALL:5>F6ABC<GRIDSQUARE:4>JN18<EOR>\x1A";
    adif_log log = read(log_text);
    EXPECT_EQ(log.records, (std::vector<std::string>{"F5ABC:Paris:14:48.5000:3.0000:27",
                                                     "G4ABC:John:14:51.5208:-0.1250:27",
                                                     "F6ABC:F6ABC:0:48.5000:3.0000:0"}));
    EXPECT_EQ(shown(log), std::vector<std::string>{"QSO 3 (): kein Rufzeichen (CALL)"});
    EXPECT_EQ(log.qsos, 4);
}

TEST(AdifLog, SaysWhenNothingHasAPosition)
{
    for (const std::string log_text : {"", "just text\n", "<ADIF_VER:5>3.1.4<EOH>", "<CALL:5>F5ABC<EOR>"}) {
        adif_log log = read(log_text);
        EXPECT_EQ(log.outcome, adif_outcome::no_position) << log_text;
        EXPECT_TRUE(log.records.empty());
    }
}

TEST(AdifLog, ReportsAReadError)
{
    const std::string log_text = fixture("no_header.adi");
    for (std::size_t fail_at : {0, 1, 5, 40, 75, 140}) {
        testing_support::piecewise_source source(log_text, 7, fail_at);
        adif_log log = read_adif_log(source);
        EXPECT_EQ(log.outcome, adif_outcome::read_failed) << fail_at;
    }
}

TEST(AdifLog, ToldFromACountryFileByItsContent)
{
    EXPECT_TRUE(looks_like_adif(fixture("header.adi")));
    EXPECT_TRUE(looks_like_adif(fixture("no_header.adi")));
    EXPECT_TRUE(looks_like_adif("\xEF\xBB\xBF\r\n<call:5>F5ABC"));
    EXPECT_TRUE(looks_like_adif("exported by a logger\n<eoh>"));
    EXPECT_TRUE(looks_like_adif("<ADIF_VER:5>3.1.4"));
    EXPECT_FALSE(looks_like_adif("Sov Mil Order of Malta:   15:  28:  EU:   41.90:   -12.43:    -1.0:  1A:\r\n"
                                 "    1A;\r\n"));
    // Alias lines may give a station its own zones and position.
    EXPECT_FALSE(looks_like_adif("United States:            05:  08:  NA:   37.53:    91.67:     5.0:  K:\n"
                                 "    =W1AW(5)[8]<41.71/72.73>,<-1.5/2>,K;\n"));
    EXPECT_FALSE(looks_like_adif("a < b, <:5>, <5:5>, <CALL:x"));
    EXPECT_FALSE(looks_like_adif("<CALL:"));  // the file's start ends in the specifier
    EXPECT_FALSE(looks_like_adif(""));
}

}  // namespace
}  // namespace divaviv
