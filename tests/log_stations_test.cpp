// SPDX-License-Identifier: MIT
// The QSOs of an ADIF log made into station-list records: by their own
// positions, and by the country file (tests/data/country/cty.dat) where
// they have none. Every log is read whole and in pieces, and must give the
// same in both.
#include "log_stations.h"
#include "import_fixtures.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace divaviv {
namespace {

// Runs small logs and stored fixture logs through read_log_stations and read_needed_entities, and
// compares what comes back with expected text. Helpers flatten a result into lines: findings into
// messages, marks into tag and status, counts into a list, so a test can state its expectation as
// strings. Most tests go through read(), which parses the log once whole and then again in many
// piece sizes, using expect_same to hold each pass against the first. Tests with very long logs,
// and those for read_needed_entities, open a memory source themselves and parse once. The tests
// share the country tables of the test support, one with DXCC numbers and one without, and their
// expected entities depend on what those tables list.
std::string fixture(const std::string& name) { return testing_support::adif_fixture(name); }

// Handed on as a pointer because read_log_stations takes null to mean that there is no country
// file. This table carries no DXCC numbers, so calls alone decide the entity.
const country_table* countries() { return &testing_support::fixture_countries(); }
const country_table* numbered_countries() { return &testing_support::numbered_fixture_countries(); }

// Findings as main shows them, without the file name.
std::vector<std::string> shown(const import_result& result)
{
    // The QSO number and the call are part of each line, so comparing these lists also checks the
    // order of the findings and which QSO drew each one.
    std::vector<std::string> lines;
    for (const import_finding& f : result.findings)
        lines.push_back(std::string("QSO ").append(std::to_string(f.qso)).append(" (").append(f.call).append("): ").append(f.what));
    // Findings beyond the kept ones appear as one last line such as "+5". An expected list without
    // that line therefore also asserts that nothing was cut off.
    if (result.findings_not_kept > 0)
        lines.push_back(std::string("+").append(std::to_string(result.findings_not_kept)));
    return lines;
}

// Each record's tag and mark: "DL1ABC confirmed", "JA worked entity".
std::vector<std::string> marked(const import_result& result)
{
    std::vector<std::string> lines;
    // Marks and records are parallel lists. The sizes are compared before indexing, and a mismatch
    // gives a line that no expectation contains, so the test fails instead of reading past the end
    // of marks.
    if (result.marks.size() != result.records.size())
        return {"not one mark per record"};
    for (std::size_t r = 0; r < result.records.size(); ++r) {
        const station_mark mark = result.marks[r];
        // The tag ends at the first colon of the record: "JA:Japan (1 Rufzeichen, 1 QSO):25:..."
        // gives "JA".
        std::string line = result.records[r].substr(0, result.records[r].find(':'));
        // A status that is neither confirmed nor worked becomes " other", which no expected list
        // has, so an unexpected value shows up in the comparison.
        line += mark.status == qso_status::confirmed ? " confirmed"
                : mark.status == qso_status::worked  ? " worked"
                                                     : " other";
        if (mark.entity)
            line += " entity";
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::int64_t> counted(const qso_counts& q)
{
    // The order matters to each expected list: read, selected, at an own position, by country, not
    // placed. In the expectations here the last three add up to the second, as in 12, 12, 5, 5, 2.
    // The counts by_number and with_number are not in it and are checked on their own where DXCC
    // numbers matter.
    return {q.read, q.selected, q.own_position, q.by_country, q.not_placed};
}

// Takes the piecewise result first and the whole read second. The checks are EXPECT rather than
// ASSERT, so one failing piece size reports each part that differs, with the size in the message.
void expect_same(const import_result& a, const import_result& b, std::size_t piece)
{
    EXPECT_EQ(a.error.what_kind, b.error.what_kind) << "piece " << piece;
    // The error position has to be the same for each piece size, so it must count from the start
    // of the log and not from the start of a piece.
    EXPECT_EQ(a.error.at, b.error.at) << "piece " << piece;
    EXPECT_EQ(a.error.what, b.error.what) << "piece " << piece;
    EXPECT_EQ(a.records, b.records) << "piece " << piece;
    EXPECT_EQ(marked(a), marked(b)) << "piece " << piece;
    EXPECT_EQ(shown(a), shown(b)) << "piece " << piece;
    EXPECT_EQ(counted(a.qsos), counted(b.qsos)) << "piece " << piece;
    EXPECT_EQ(a.own_locator, b.own_locator) << "piece " << piece;
}

// The log read at once, after checking that reads of every size up to 400
// bytes (and then some larger ones) give the same.
import_result read(const std::string& bytes, const country_table* table = nullptr, const qso_selection& selection = {})
{
    // This whole read is the reference for the passes below and is also what the caller gets, so a
    // test's own expectations are checked against it alone.
    common::memory_source whole(bytes);
    import_result result = read_log_stations(whole, table, selection);
    std::vector<std::size_t> pieces;
    // Size 1 puts a break inside each tag, length and value longer than a byte. The upper bound is
    // the length of the log: 30 bytes are read in pieces of 1 to 30, and an empty log has no
    // piecewise pass.
    for (std::size_t piece = 1; piece <= std::min<std::size_t>(bytes.size(), 400); ++piece)
        pieces.push_back(piece);
    // These sizes lie at and beside 4096 and 65536. One that is not smaller than the log is
    // skipped, since it would deliver the log in a single read again: a log of 5000 bytes adds
    // only 4093 and 4096.
    for (std::size_t piece : {4093, 4096, 65535, 65536, 65537})
        if (piece < bytes.size())
            pieces.push_back(piece);
    for (std::size_t piece : pieces) {
        // Each size gets a new source, because a parse runs through the one it is given.
        testing_support::piecewise_source source(bytes, piece);
        expect_same(read_log_stations(source, table, selection), result, piece);
    }
    return result;
}

// One stored log with what it must give when read without a country file. Both lists are compared
// in order, and the findings are in the form that shown() builds.
struct fixture_case {
    const char* file;
    std::vector<std::string> records;
    std::vector<std::string> findings;
};

TEST(LogStations, ReadsEachFixtureIntoStations)
{
    // A record is tag, name, CQ zone, latitude, longitude and ITU zone, joined by colons. Without
    // a country file a missing zone is 0 and a missing name is the call itself, as in
    // "G4ABC:G4ABC:0:51.5208:-0.1250:0". Own positions have four decimals.
    const fixture_case cases[] = {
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
        // The QTH's line end becomes a space.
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
        // Names the log in failures raised further down as well, including those from the
        // piecewise passes inside read().
        SCOPED_TRACE(c.file);
        import_result result = read(fixture(c.file));
        // A finding is not an error: no_position.adi draws one for its first QSO and still
        // succeeds with the record of the other.
        EXPECT_FALSE(result.failed());
        EXPECT_EQ(result.records, c.records);
        EXPECT_EQ(shown(result), c.findings);
    }
}

// The generated log kept for looking at a map (bench/generate_inputs adif 400 1000 7).
TEST(LogStations, ReadsTheWorkedLog)
{
    import_result result = read(fixture("worked.adi"));
    EXPECT_FALSE(result.failed());
    // 400 QSOs give only 236 records, because a call met again in the same place adds no new one
    // and a QSO without a position gives none.
    EXPECT_EQ(result.qsos.read, 400);
    EXPECT_EQ(result.records.size(), 236u);
    EXPECT_EQ(result.records.front(), "VE3GFB:Canada:4:42.9792:-77.2917:4");
    // Only the first findings are held, the rest are just counted, so the total of 32 needs both
    // numbers.
    EXPECT_EQ(result.findings.size() + static_cast<std::size_t>(result.findings_not_kept), 32u);
    // Checks the kept findings only, since the text of the others is not held. The three messages
    // are the ones a QSO can draw for its position when it has no LAT/LON to blame.
    for (const import_finding& finding : result.findings)
        EXPECT_TRUE(finding.what == "kein Standort (LAT/LON, GRIDSQUARE)" ||
                    finding.what == "GRIDSQUARE mit 2 Zeichen zu grob" || finding.what == "GRIDSQUARE ist kein Locator")
            << finding.what;
}

TEST(LogStations, ChoosesTheNameAndZones)
{
    // Each case is one QSO, so it ends either in one record or in one finding, and the unused
    // string stays empty.
    struct name_case {
        std::string fields;
        std::string record;  // empty: left out
        std::string finding;
    };
    // Appended to each case so that the place never varies and only name, call and zones do. JN18
    // stands for the middle of its square: J and 1 give 0 + 2 degrees east, N and 8 give 40 + 8
    // north, and half a square more makes 48.5 and 3.0.
    const std::string grid = "<GRIDSQUARE:4>JN18";
    // The name is the first of QTH, NAME and COUNTRY that is not blank, else the call. Colons and
    // semicolons would break the record, so "Paris: 15;Nord" becomes "Paris, 15,Nord"; in a call
    // they are not replaced but cost the QSO its place, as does an inner blank. Zones may have
    // leading zeros (014 is 14), and empty ones count as absent. A zone that is out of range or
    // not a number leaves out the whole QSO: 40 and 90 pass, 41 and 0x10 do not.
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
        import_result result = read(c.fields + grid + "<EOR>");
        EXPECT_EQ(result.records, c.record.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.record});
        EXPECT_EQ(shown(result), c.finding.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.finding});
        // With its only QSO left out, the log has nothing to write, which is reported as the empty
        // error in addition to the finding.
        EXPECT_EQ(result.error.what_kind, c.record.empty() ? import_error::kind::empty : import_error::kind::none);
    }
}

TEST(LogStations, ReadsPositions)
{
    // The fields follow a fixed call, DL1ABC, and the position is only the middle part of the
    // expected record.
    struct position_case {
        std::string fields;
        std::string position;  // "lat:lon", empty: left out
        std::string finding;
    };
    // LAT and LON are a hemisphere letter, degrees and minutes: S033 52.000 is 33 + 52/60, so
    // -33.8667. They count only as a pair and come before the grid, but an unreadable pair falls
    // back to a readable grid. If both are unusable, the finding speaks of the grid. A longer grid
    // is finer: JO62QM gives 52.5208 and JO62QM34AB gives 52.5169, each the middle of its field.
    // Letters past R in the first pair or past X in the third make it no locator, and so does an
    // odd length.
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
        import_result result = read("<CALL:6>DL1ABC" + c.fields + "<EOR>");
        // The log has neither name nor zones and no table is given, so the call fills the name and
        // both zones are 0. A case without a position expects an empty list.
        std::vector<std::string> records;
        if (!c.position.empty())
            records.push_back("DL1ABC:DL1ABC:0:" + c.position + ":0");
        EXPECT_EQ(result.records, records);
        EXPECT_EQ(shown(result), c.finding.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.finding});
    }
}

TEST(LogStations, WritesCoordinatesRoundedAsPrintfDoes)
{
    testing_support::random_bits random(11);
    std::string log_text;
    std::vector<std::string> expected;
    for (int i = 0; i < 3000; ++i) {
        unsigned lat_degrees = random.below(91), lon_degrees = random.below(181);
        // At 90 or 180 degrees the minutes must be 0, since anything more lies off the globe and
        // the QSO would be left out. Otherwise minutes are drawn as millionths: 31123456 means
        // 31.123456, and the bound keeps them below 60.
        unsigned lat_minutes = lat_degrees == 90 ? 0 : random.below(60000000);
        unsigned lon_minutes = lon_degrees == 180 ? 0 : random.below(60000000);
        char lat[32], lon[32];
        // The width is fixed by the format: a letter, three digits, a blank, two digits, a point
        // and six digits are 14 characters, as in "N052 31.123456". The tags below state that
        // length as a constant, so the two have to change together.
        std::snprintf(lat, sizeof lat, "%c%03u %02u.%06u", random.below(2) ? 'N' : 'S', lat_degrees,
                      lat_minutes / 1000000, lat_minutes % 1000000);
        std::snprintf(lon, sizeof lon, "%c%03u %02u.%06u", random.below(2) ? 'E' : 'W', lon_degrees,
                      lon_minutes / 1000000, lon_minutes % 1000000);
        // The number makes each call different, so no two QSOs merge into one station and record i
        // belongs to round i.
        std::string call = "K";
        call += std::to_string(i);
        log_text += std::string("<CALL:") + std::to_string(call.size()) + ">" + call + "<LAT:14>" + lat + "<LON:14>" + lon + "<EOR>";
        // The reference is worked out in floating point: 52 degrees and 31123456 millionths of a
        // minute are 52 + 31.123456/60 = 52.518724, printed as 52.5187.
        double north = lat_degrees + lat_minutes / 1e6 / 60.0, east = lon_degrees + lon_minutes / 1e6 / 60.0;
        char position[64];
        // The sign comes from the letters already written into the log text, so they must have
        // been formatted before this.
        std::snprintf(position, sizeof position, "%.4f:%.4f", lat[0] == 'S' ? -north : north,
                      lon[0] == 'W' ? -east : east);
        std::string text = position;
        // A small southern or western value is printed as "-0.0000", while the records have no
        // signed zero. Latitude and longitude can both be affected, hence the loop; each round
        // removes one minus, so it ends.
        for (std::size_t minus; (minus = text.find("-0.0000")) != std::string::npos;)
            text.erase(minus, 1);
        expected.push_back(call + ":" + call + ":0:" + text + ":0");
    }
    // Parsed once and directly. Going through read() would parse this log of more than 150000
    // bytes over 400 times.
    common::memory_source source(log_text);
    EXPECT_EQ(read_log_stations(source, nullptr, {}).records, expected);
}

TEST(LogStations, LeavesOutAQsoWithAValueTooLong)
{
    // Exactly as long as a value may be. The first QSO uses it as it is and must keep it as its
    // name; the next two add one byte.
    std::string qth(adif_value_limit, 'q');
    // The length in the tag is taken from the string, so the text stays well formed if the limit
    // changes. Only the German message below has 65536 written out.
    std::string log_text = std::string("<CALL:5>G4ABC<QTH:") + std::to_string(qth.size()) + ">" + qth +
                           "<GRIDSQUARE:4>IO91<EOR>";
    log_text += std::string("<CALL:5>G5ABC<QTH:") + std::to_string(qth.size() + 1) + ">" + qth + "q<GRIDSQUARE:4>IO91<EOR>";
    // A value too long in a field that gives no station is no fault.
    log_text += std::string("<CALL:5>G6ABC<BAND:") + std::to_string(qth.size() + 1) + ">" + qth + "q<GRIDSQUARE:4>IO92<EOR>";
    common::memory_source source(log_text);
    import_result result = read_log_stations(source, nullptr, {});
    // G5ABC is missing although its grid is readable: the oversized QTH costs the whole QSO. G6ABC
    // stays, as the oversized field there is BAND, and IO92 puts it at 52.5, -1.0.
    EXPECT_EQ(result.records, (std::vector<std::string>{"G4ABC:" + qth + ":0:51.5000:-1.0000:0",
                                                        "G6ABC:G6ABC:0:52.5000:-1.0000:0"}));
    EXPECT_EQ(shown(result), std::vector<std::string>{"QSO 2 (G5ABC): QTH laenger als 65536 Bytes"});
}

TEST(LogStations, KeepsTheFirstTwentyFindingsAndCountsTheRest)
{
    std::string log_text = "<EOH>";
    // Gives the calls W10A to W34A, none with a position and thus one finding each. The 20th QSO
    // has i = 19, so its call is W29A.
    for (int i = 0; i < 25; ++i)
        log_text += std::string("<CALL:4>W") + std::to_string(10 + i) + "A<EOR>\n";
    // One QSO that can be placed, as otherwise the result would be the empty error.
    log_text += "<CALL:4>W1AW<GRIDSQUARE:4>FN31<EOR>";
    import_result result = read(log_text);
    EXPECT_EQ(result.qsos.read, 26);
    // ASSERT, because front() and back() below must not be called on an empty list.
    ASSERT_EQ(result.findings.size(), findings_kept);
    EXPECT_EQ(result.findings.front().qso, 1);
    EXPECT_EQ(result.findings.back().qso, 20);
    EXPECT_EQ(result.findings.back().call, "W29A");
    EXPECT_EQ(result.findings_not_kept, 5);
    EXPECT_EQ(result.records, std::vector<std::string>{"W1AW:W1AW:0:41.5000:-73.0000:0"});
}

// Nothing to write: a log without a QSO (another file of the station, or
// one whose records hold no field), and one whose QSOs have no position.
TEST(LogStations, SaysWhenNothingHasAPosition)
{
    // A log text and the message it must give. Two bare <EOR> hold no field and count as no QSO.
    // The last two logs do have a QSO, but neither call can be placed even with the country file,
    // so the fixture table has to go on without an entity for F5ABC.
    const std::pair<std::string, std::string> cases[] = {
        {"", "enthaelt kein QSO"},
        {"just text\n", "enthaelt kein QSO"},
        {"My QTH : JO62QM\r\nDL:Germany:14:51.0:10.0:28\r\n", "enthaelt kein QSO"},
        {"<ADIF_VER:5>3.1.4<EOH>", "enthaelt kein QSO"},
        {"<ADIF_VER:5>3.1.4<EOH><EOR><EOR>", "enthaelt kein QSO"},
        {"<CALL:5>F5ABC<EOR>", "enthaelt keinen Standort"},
        {"<CALL:8>F5ABC/MM<EOR>", "enthaelt keinen Standort"},
    };
    for (const auto& [log_text, what] : cases) {
        // The cast is needed because the elements of a braced list must have one type, and a plain
        // nullptr beside a pointer would not compile.
        for (const country_table* table : {static_cast<const country_table*>(nullptr), countries()}) {
            import_result result = read(log_text, table);
            EXPECT_EQ(result.error.what_kind, import_error::kind::empty) << log_text;
            EXPECT_EQ(result.error.what, what) << log_text;
            EXPECT_TRUE(result.records.empty());
        }
    }
}

TEST(LogStations, AnErrorOfTheLogLeavesNothing)
{
    for (const char* file : {"past_end.adi", "unreadable_field.adi"}) {
        // Going through read() also shows that the reported offset does not depend on how the log
        // is cut into pieces.
        import_result result = read(fixture(file), countries());
        EXPECT_EQ(result.error.what_kind, import_error::kind::syntax) << file;
        EXPECT_EQ(result.error.at, 53);
        // A syntax error is final for the whole log: neither records nor findings of the QSOs
        // before it may be handed out.
        EXPECT_TRUE(result.records.empty());
        EXPECT_TRUE(result.findings.empty());
    }
}

// A Logbook of the World report gives no position at all: every QSO is
// placed at its call's entity, one record per entity.
TEST(LogStations, PlacesALogWithoutGridsByTheCountryFile)
{
    import_result result = read(fixture("lotw_report.adi"), countries());
    EXPECT_FALSE(result.failed());
    // An entity's record uses the table's tag and puts the numbers of different calls and of QSOs
    // behind the name. A call worked twice counts once among the calls, so Japan has 2 calls but 3
    // QSOs. The QSOs add up to 15, the by-country count below. Entity positions have two decimals,
    // own positions four.
    EXPECT_EQ(result.records, (std::vector<std::string>{
                                  "1S:Spratly Islands (2 Rufzeichen, 2 QSOs):26:9.88:114.23:50",
                                  "VK:Australia (2 Rufzeichen, 2 QSOs):30:-23.70:132.33:55",
                                  "VK9N:Norfolk Island (1 Rufzeichen, 1 QSO):32:-29.03:167.93:60",
                                  "GM:Scotland (1 Rufzeichen, 1 QSO):14:56.82:-4.18:27",
                                  "EA8:Canary Islands (1 Rufzeichen, 1 QSO):33:28.32:-15.85:36",
                                  "*IT9:Sicily (1 Rufzeichen, 1 QSO):15:37.50:14.00:28",
                                  "I:Italy (1 Rufzeichen, 1 QSO):15:42.82:12.58:28",
                                  "JA:Japan (2 Rufzeichen, 3 QSOs):25:36.40:138.38:45",
                                  "K:United States (3 Rufzeichen, 3 QSOs):5:37.53:-91.67:8",
                              }));
    EXPECT_EQ(shown(result), std::vector<std::string>{"QSO 11 (DL1ABC/MM): kein Standort (LAT/LON, GRIDSQUARE)"});
    EXPECT_EQ(counted(result.qsos), (std::vector<std::int64_t>{16, 16, 0, 15, 1}));
    EXPECT_EQ(result.own_locator, "");

    // Without a country file, as before: nothing to place.
    result = read(fixture("lotw_report.adi"));
    EXPECT_EQ(result.error.what_kind, import_error::kind::empty);
    // With no table each of the 16 QSOs draws a finding. Adding the uncounted ones keeps the check
    // independent of how many are held.
    EXPECT_EQ(result.findings.size() + static_cast<std::size_t>(result.findings_not_kept), 16u);
}

// Own positions stay, with the entity's zones and name where the log has
// none; what has none is placed at its entity; only what stays unplaced
// draws a finding.
TEST(LogStations, PlacesEachCallByItsOwnPositionElseByTheCountryFile)
{
    import_result result = read(fixture("mixed_grids.adi"), countries());
    EXPECT_FALSE(result.failed());
    // Stations at their own position come first, then the entities. W1AW keeps the name from its
    // log. K6ABC takes name and zones from the table, where its zones are 3 and 6, not the 5 and 8
    // of the United States entity.
    EXPECT_EQ(result.records, (std::vector<std::string>{
                                  "DL1ABC:Fed. Rep. of Germany:14:52.5000:13.0000:28",
                                  "K6ABC:United States:3:37.5000:-123.0000:6",
                                  "W1AW:Newington:5:41.7292:-72.7083:8",
                                  "IT9ABC:Sicily:15:37.5000:15.0000:28",
                                  "VK:Australia (1 Rufzeichen, 2 QSOs):30:-23.70:132.33:55",
                                  "EA8:Canary Islands (1 Rufzeichen, 1 QSO):33:28.32:-15.85:36",
                                  "DL:Fed. Rep. of Germany (1 Rufzeichen, 1 QSO):14:51.00:10.00:28",
                                  "JA:Japan (1 Rufzeichen, 1 QSO):25:36.40:138.38:45",
                              }));
    EXPECT_EQ(shown(result), (std::vector<std::string>{"QSO 7 (K1ABC/MM): kein Standort (LAT/LON, GRIDSQUARE)",
                                                       "QSO 11 (XZ9ZZ): kein Standort (LAT/LON, GRIDSQUARE)"}));
    // Five QSOs count at an own position though only four stations are listed: the second DL1ABC
    // QSO has no position but belongs to the station its call already has. The five by country are
    // VK twice and EA8, DL and JA once each.
    EXPECT_EQ(counted(result.qsos), (std::vector<std::int64_t>{12, 12, 5, 5, 2}));

    // Without a country file, as before: every QSO without a position is said.
    result = read(fixture("mixed_grids.adi"));
    EXPECT_EQ(result.records, (std::vector<std::string>{
                                  "DL1ABC:DL1ABC:0:52.5000:13.0000:0",
                                  "K6ABC:K6ABC:0:37.5000:-123.0000:0",
                                  "W1AW:Newington:5:41.7292:-72.7083:8",
                                  "IT9ABC:IT9ABC:0:37.5000:15.0000:0",
                              }));
    // Here the second DL1ABC QSO does draw a finding. With a country table a finding about a
    // missing position waits for the rest of the log and is dropped if the call is placed; without
    // one it stands.
    EXPECT_EQ(shown(result), (std::vector<std::string>{
                                 "QSO 2 (DL1ABC): kein Standort (LAT/LON, GRIDSQUARE)",
                                 "QSO 3 (DL2XYZ): GRIDSQUARE ist kein Locator",
                                 "QSO 6 (VK6DEF): kein Standort (LAT/LON, GRIDSQUARE)",
                                 "QSO 7 (K1ABC/MM): kein Standort (LAT/LON, GRIDSQUARE)",
                                 "QSO 8 (EA8/DL1ABC): GRIDSQUARE ist kein Locator",
                                 "QSO 9 (JA1ABC): GRIDSQUARE mit 2 Zeichen zu grob",
                                 "QSO 11 (XZ9ZZ): kein Standort (LAT/LON, GRIDSQUARE)",
                                 "QSO 12 (VK6DEF): kein Standort (LAT/LON, GRIDSQUARE)",
                             }));
    // Eight findings but only seven QSOs not placed: QSO 2 draws a finding and is still counted at
    // DL1ABC's own position.
    EXPECT_EQ(counted(result.qsos), (std::vector<std::int64_t>{12, 12, 5, 0, 7}));
}

TEST(LogStations, AFindingOfACallIsDroppedOnceTheCallIsPlaced)
{
    // /MM has no entity: its first QSO waits for the position the second gives.
    const std::string log_text = "<CALL:8>K1ABC/MM<EOR><CALL:8>k1abc/mm<LAT:11>N040 00.000<LON:11>W030 00.000<EOR>"
                                 "<CALL:8>K2ABC/MM<EOR>";
    import_result result = read(log_text, countries());
    // The two spellings of the call are one station in upper case. It has no entity, so its name
    // is the call and its zones are 0.
    EXPECT_EQ(result.records, std::vector<std::string>{"K1ABC/MM:K1ABC/MM:0:40.0000:-30.0000:0"});
    EXPECT_EQ(shown(result), std::vector<std::string>{"QSO 3 (K2ABC/MM): kein Standort (LAT/LON, GRIDSQUARE)"});
    // Both K1ABC/MM QSOs count as placed at an own position, including the first, which had none
    // itself.
    EXPECT_EQ(counted(result.qsos), (std::vector<std::int64_t>{3, 3, 2, 0, 1}));
}

TEST(LogStations, KeepsTheFirstTwentyFindingsInFileOrderWhenSomeWait)
{
    // Unplaced calls, their findings held to the end, between QSOs without a call.
    std::string log_text;
    // Every third QSO lacks a call, and its finding is certain at once; the others must wait, as a
    // later QSO could still place the call. The kept list therefore has to be put together from
    // both kinds, not filled with whichever came first.
    for (int i = 0; i < 30; ++i)
        log_text += i % 3 == 0 ? std::string("<QTH:1>x<EOR>") : "<CALL:8>W" + std::to_string(10 + i) + "AB/MM<EOR>";
    // Placed at its entity, so the log has a record and does not end in the empty error.
    log_text += "<CALL:4>W1AW<EOR>";
    import_result result = read(log_text, countries());
    ASSERT_EQ(result.findings.size(), findings_kept);
    // With i counted from 0, QSOs 1, 4, 7 and so on have no call. Appending the held findings
    // after the immediate ones would put QSO 4 right behind QSO 1 and fail here.
    for (std::size_t i = 0; i < findings_kept; ++i) {
        EXPECT_EQ(result.findings[i].qso, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(result.findings[i].what, i % 3 == 0 ? "kein Rufzeichen (CALL)" : "kein Standort (LAT/LON, GRIDSQUARE)");
    }
    EXPECT_EQ(result.findings_not_kept, 10);
    // QSOs without a call count as not placed too: 10 of them and 20 unplaced calls make 30.
    EXPECT_EQ(counted(result.qsos), (std::vector<std::int64_t>{31, 31, 0, 1, 30}));
}

TEST(LogStations, SaysWhereARecordLostItsEnd)
{
    // A second CALL cannot belong to the same QSO, so a new one starts there. The first keeps what
    // it had and is written as a station; only the break is reported, with the number and call of
    // the QSO that follows.
    import_result result = read("<CALL:4>W1AW<GRIDSQUARE:6>FN31pr<CALL:4>K1AB<QTH:6>Boston<EOR>");
    EXPECT_EQ(result.records, std::vector<std::string>{"W1AW:W1AW:0:41.7292:-72.7083:0"});
    EXPECT_EQ(shown(result), (std::vector<std::string>{
                                 "QSO 1 (W1AW): CALL ein zweites Mal ohne <EOR> davor, ab dort QSO 2 (K1AB)",
                                 "QSO 2 (K1AB): kein Standort (LAT/LON, GRIDSQUARE)"}));
    EXPECT_EQ(result.qsos.read, 2);
    // Now the repeated field is the grid, so FN42 goes to the new QSO and the CALL after it joins
    // that QSO instead of starting a third. W1AW keeps FN31pr. The message can name K1AB only
    // because it is made after that call has been read.
    result = read("<CALL:4>W1AW<GRIDSQUARE:6>FN31pr<GRIDSQUARE:4>FN42<CALL:4>K1AB<EOR>", countries());
    EXPECT_EQ(result.records, (std::vector<std::string>{"W1AW:United States:5:41.7292:-72.7083:8",
                                                        "K1AB:United States:5:42.5000:-71.0000:8"}));
    EXPECT_EQ(shown(result), std::vector<std::string>{
                                 "QSO 1 (W1AW): GRIDSQUARE ein zweites Mal ohne <EOR> davor, ab dort QSO 2 (K1AB)"});
}

TEST(LogStations, SelectsByBandModeAndConfirmation)
{
    const std::string log_text = fixture("lotw_report.adi");
    // Cuts a record at its second colon, leaving tag and name with the counts. Zones and
    // coordinates are tested elsewhere.
    auto tags = [](const import_result& result) {
        std::vector<std::string> names;
        for (const std::string& record : result.records)
            names.push_back(record.substr(0, record.find(':', record.find(':') + 1)));
        return names;
    };
    // Members of the selection that are not named stay empty or false and restrict nothing.
    import_result result = read(log_text, countries(), {.bands = {"20m"}});
    EXPECT_EQ(tags(result), (std::vector<std::string>{"VK:Australia (1 Rufzeichen, 1 QSO)",
                                                     "VK9N:Norfolk Island (1 Rufzeichen, 1 QSO)",
                                                     "EA8:Canary Islands (1 Rufzeichen, 1 QSO)",
                                                     "I:Italy (1 Rufzeichen, 1 QSO)",
                                                     "JA:Japan (2 Rufzeichen, 2 QSOs)",
                                                     "K:United States (2 Rufzeichen, 2 QSOs)"}));
    // The first count covers the whole log and the others only what was selected: 16 read, 9 on
    // 20m, of which 8 have an entity and 1 has none.
    EXPECT_EQ(counted(result.qsos), (std::vector<std::int64_t>{16, 9, 0, 8, 1}));
    // FT4 is a submode of MFSK: either names it.
    for (const char* mode : {"ft4", "MFSK"}) {
        result = read(log_text, countries(), {.modes = {mode}});
        EXPECT_EQ(tags(result), std::vector<std::string>{"I:Italy (1 Rufzeichen, 1 QSO)"}) << mode;
    }
    // Band and mode must both hold for the same QSO, and the case of either does not matter.
    result = read(log_text, countries(), {.bands = {"20M"}, .modes = {"FT8"}});
    EXPECT_EQ(tags(result), (std::vector<std::string>{"JA:Japan (2 Rufzeichen, 2 QSOs)",
                                                     "K:United States (1 Rufzeichen, 1 QSO)"}));
    result = read(log_text, countries(), {.confirmed = true});
    // The one QSO that cannot be placed is not confirmed, so it drops out here and leaves no
    // finding behind.
    EXPECT_EQ(counted(result.qsos), (std::vector<std::int64_t>{16, 13, 0, 13, 0}));
    EXPECT_EQ(tags(result).back(), "K:United States (2 Rufzeichen, 2 QSOs)");
    EXPECT_TRUE(result.findings.empty());
    result = read(log_text, countries(), {.bands = {"160m"}});
    // A selection that keeps nothing is reported as the empty error, but the 16 QSOs read are
    // still counted.
    EXPECT_EQ(result.error.what_kind, import_error::kind::empty);
    EXPECT_EQ(counted(result.qsos), (std::vector<std::int64_t>{16, 0, 0, 0, 0}));

    // A call's own position is sought only among the selected QSOs.
    result = read(fixture("mixed_grids.adi"), countries(), {.bands = {"40m"}});
    EXPECT_EQ(tags(result), (std::vector<std::string>{"IT9ABC:Sicily", "VK:Australia (1 Rufzeichen, 1 QSO)",
                                                     "DL:Fed. Rep. of Germany (1 Rufzeichen, 1 QSO)"}));

    // Any of the three confirmations, Y or V in any case.
    for (const char* confirmation : {"<QSL_RCVD:1>y<LOTW_QSL_RCVD:1>N", "<LOTW_QSL_RCVD:1>V<QSL_RCVD:1>N",
                                     "<EQSL_QSL_RCVD:2>Y <QSL_RCVD:1>N"}) {
        const std::string log_with = std::string("<CALL:4>W1AW") + confirmation + "<EOR>";
        EXPECT_EQ(read(log_with, countries(), {.confirmed = true}).qsos.selected, 1) << confirmation;
    }
    EXPECT_EQ(read("<CALL:4>W1AW<QSL_RCVD:1>R<EOR>", countries(), {.confirmed = true}).qsos.selected, 0);
}

// A QSO's DXCC field, where the country file has numbers, is its entity,
// whatever its call gives: the logger or Logbook of the World decided it
// when the QSO was made.
TEST(LogStations, PlacesAQsoByItsDxccNumber)
{
    struct dxcc_case {
        std::string log;
        std::vector<std::string> records;
        std::vector<std::string> findings;
    };
    // Builds one QSO with the lengths taken from the strings. An empty number gives <DXCC:0>, a
    // field that is present without a value, and further fields go in before the <EOR>.
    auto qso = [](const std::string& call, const std::string& dxcc, const std::string& more = "") {
        return "<CALL:" + std::to_string(call.size()) + ">" + call + "<DXCC:" + std::to_string(dxcc.size()) + ">" +
               dxcc + more + "<EOR>\n";
    };
    // Numbers seen here are 339 Japan, 105 Guantanamo Bay, 291 United States and 248 Italy. Sicily
    // shares 248 with Italy, so a call from there keeps its own entry, while DL1ABC with 248 goes
    // to Italy. Leading zeros do not count: 0521 is 521 and 000 is 0. 1000 cannot be read. Number
    // 0 also overrules a call that has an entity, but a station with its own position stays, only
    // without the table's name and zones. An unknown or unreadable number falls back to the call,
    // and the warning comes before a finding about the missing place.
    const dxcc_case cases[] = {
        // The number agrees with the call.
        {qso("JA1ABC", "339"), {"JA:Japan (1 Rufzeichen, 1 QSO):25:36.40:138.38:45"}, {}},
        // It disagrees: the number wins.
        {qso("KG4ABC", "105"), {"KG4:Guantanamo Bay (1 Rufzeichen, 1 QSO):8:20.00:-75.00:11"}, {}},
        {qso("KG4AB", "291"), {"K:United States (1 Rufzeichen, 1 QSO):5:37.53:-91.67:8"}, {}},
        {qso("DL1ABC", "248") + qso("XZ9ZZ", "248"), {"I:Italy (2 Rufzeichen, 2 QSOs):15:42.82:12.58:28"}, {}},
        // The call's entry where it has the number, not the one DXCC counts it at.
        {qso("IT9ABC", "248") + qso("I2ABC", "248"),
         {"*IT9:Sicily (1 Rufzeichen, 1 QSO):15:37.50:14.00:28", "I:Italy (1 Rufzeichen, 1 QSO):15:42.82:12.58:28"},
         {}},
        // One call in two entities, QSO by QSO.
        {qso("W1ABC", "291") + qso("W1ABC", "105"),
         {"K:United States (1 Rufzeichen, 1 QSO):5:37.53:-91.67:8",
          "KG4:Guantanamo Bay (1 Rufzeichen, 1 QSO):8:20.00:-75.00:11"},
         {}},
        // 0: no entity, at sea or in the air.
        {qso("DL1ABC/MM", "0") + qso("DL1ABC", "000"),
         {},
         {"QSO 1 (DL1ABC/MM): kein Standort (LAT/LON, GRIDSQUARE), DXCC 0: kein Land",
          "QSO 2 (DL1ABC): kein Standort (LAT/LON, GRIDSQUARE), DXCC 0: kein Land"}},
        // A number the file does not know: the call, and one warning per number.
        {qso("DL1ABC", "522") + qso("DL2ABC", "522") + qso("DL3ABC", "0521"),
         {"DL:Fed. Rep. of Germany (3 Rufzeichen, 3 QSOs):14:51.00:10.00:28"},
         {"QSO 1 (DL1ABC): DXCC 522 nicht in der Laenderdatei, Land nach dem Rufzeichen",
          "QSO 3 (DL3ABC): DXCC 521 nicht in der Laenderdatei, Land nach dem Rufzeichen"}},
        {qso("Z60A", "522"),
         {},
         {"QSO 1 (Z60A): DXCC 522 nicht in der Laenderdatei, Land nach dem Rufzeichen",
          "QSO 1 (Z60A): kein Standort (LAT/LON, GRIDSQUARE)"}},
        // One that cannot be read, each time; an empty one is none.
        {qso("DL1ABC", "2x8") + qso("DL2ABC", "1000") + qso("DL3ABC", ""),
         {"DL:Fed. Rep. of Germany (3 Rufzeichen, 3 QSOs):14:51.00:10.00:28"},
         {"QSO 1 (DL1ABC): DXCC nicht lesbar, Land nach dem Rufzeichen",
          "QSO 2 (DL2ABC): DXCC nicht lesbar, Land nach dem Rufzeichen"}},
        // A station at its own position takes its name and zones from the number's entity.
        {qso("DL1ABC", "248", "<GRIDSQUARE:4>JO62") + qso("DL2ABC", "0", "<GRIDSQUARE:4>JO62") +
             qso("IT9ABC", "248", "<GRIDSQUARE:4>JM77"),
         {"DL1ABC:Italy:15:52.5000:13.0000:28", "DL2ABC:DL2ABC:0:52.5000:13.0000:0",
          "IT9ABC:Sicily:15:37.5000:15.0000:28"},
         {}},
    };
    for (const dxcc_case& c : cases) {
        SCOPED_TRACE(c.log);
        import_result result = read(c.log, numbered_countries());
        EXPECT_EQ(result.records, c.records);
        EXPECT_EQ(shown(result), c.findings);
    }

    // Without numbers (cty.dat) the field is not used.
    import_result result = read(qso("KG4ABC", "105") + qso("DL1ABC/MM", "0") + qso("DL1ABC", "248"), countries());
    // KG4ABC follows its call to the United States, although its field says 105. Germany is listed
    // first although its QSO comes last, so entity records do not follow the order of the QSOs.
    // The finding for the second QSO lacks the remark on DXCC 0.
    EXPECT_EQ(result.records, (std::vector<std::string>{"DL:Fed. Rep. of Germany (1 Rufzeichen, 1 QSO):14:51.00:10.00:28",
                                                        "K:United States (1 Rufzeichen, 1 QSO):5:37.53:-91.67:8"}));
    EXPECT_EQ(shown(result), std::vector<std::string>{"QSO 2 (DL1ABC/MM): kein Standort (LAT/LON, GRIDSQUARE)"});
}

// A Logbook of the World report names each QSO's entity.
TEST(LogStations, PlacesALogbookOfTheWorldReportByItsDxccNumbers)
{
    import_result result = read(fixture("lotw_dxcc.adi"), numbered_countries());
    EXPECT_FALSE(result.failed());
    // KG4LKY has its own position and so comes before the entities. Its name is the log's own
    // spelling in capitals; the table writes "United States", as the K record shows.
    EXPECT_EQ(result.records, (std::vector<std::string>{
                                  "KG4LKY:UNITED STATES OF AMERICA:5:37.5000:-83.0000:8",
                                  "*IT9:Sicily (1 Rufzeichen, 1 QSO):15:37.50:14.00:28",
                                  "I:Italy (1 Rufzeichen, 1 QSO):15:42.82:12.58:28",
                                  "JA:Japan (1 Rufzeichen, 1 QSO):25:36.40:138.38:45",
                                  "K:United States (2 Rufzeichen, 2 QSOs):5:37.53:-91.67:8",
                                  "KG4:Guantanamo Bay (1 Rufzeichen, 1 QSO):8:20.00:-75.00:11",
                              }));
    // The last QSO draws two findings: number 522 is unknown to the table, and then the call gives
    // no entity either.
    EXPECT_EQ(shown(result), (std::vector<std::string>{
                                 "QSO 7 (DL1ABC/MM): kein Standort (LAT/LON, GRIDSQUARE), DXCC 0: kein Land",
                                 "QSO 8 (Z60A): DXCC 522 nicht in der Laenderdatei, Land nach dem Rufzeichen",
                                 "QSO 8 (Z60A): kein Standort (LAT/LON, GRIDSQUARE)",
                             }));
    EXPECT_EQ(counted(result.qsos), (std::vector<std::int64_t>{9, 9, 1, 6, 2}));
    // The six QSOs placed by country all got their entity from the number. The other count covers
    // each QSO that carries the field, so the 0 and the unknown 522 make it 9.
    EXPECT_EQ(result.qsos.by_number, 6);
    EXPECT_EQ(result.qsos.with_number, 9);

    // Without numbers the calls alone place it, here where the numbers do:
    // KG4AB is Guantanamo Bay, KG4ABC a US station, by the KG4 rule.
    const import_result by_calls = read(fixture("lotw_dxcc.adi"), countries());
    // Only the records are compared, since the findings about DXCC numbers need a table that has
    // them. The field is still counted in with_number when nothing is placed by it.
    EXPECT_EQ(by_calls.records, result.records);
    EXPECT_EQ(by_calls.qsos.by_number, 0);
    EXPECT_EQ(by_calls.qsos.with_number, 9);
}

// Several values of one kind are alternatives; every kind given must hold.
TEST(LogStations, TakesAnyOfSeveralBandsAndModes)
{
    const std::string log_text = fixture("lotw_report.adi");
    struct selection_case {
        qso_selection selection;
        std::int64_t selected;
    };
    // The counts fit together: 9 QSOs on 20m and 3 on 40m make 12, and naming 40m twice adds
    // nothing. CW alone has 6, and the one FT4 QSO makes 7. Each further kind of condition can
    // only lower the number, here from 12 to 5 to 4.
    const selection_case cases[] = {
        {{.bands = {"20m"}}, 9},
        {{.bands = {"20m", "40M"}}, 12},
        {{.bands = {"40m", "20m", "40m"}}, 12},
        {{.modes = {"CW"}}, 6},
        {{.modes = {"cw", "FT4"}}, 7},
        {{.bands = {"20m", "40m"}, .modes = {"CW", "FT4"}}, 5},
        {{.bands = {"20m", "40m"}, .modes = {"CW", "FT4"}, .confirmed = true}, 4},
    };
    for (const selection_case& c : cases) {
        import_result result = read(log_text, countries(), c.selection);
        // The message shows the number of bands directly followed by the number of modes: "21"
        // means two bands and one mode.
        EXPECT_EQ(result.qsos.selected, c.selected) << c.selection.bands.size() << c.selection.modes.size();
    }
}

// A selection that keeps nothing says so, with what the log holds: its
// bands, modes and submodes as first seen, and whether it has any field
// that confirms at all.
TEST(LogStations, SaysWhatTheLogHoldsWhereASelectionKeepsNothing)
{
    // The expected contents are bands, modes, submodes and the flag for confirmation fields, in
    // that order. The inner braces fill only the list of values seen; its flag for more values
    // stays false.
    struct empty_case {
        const char* log;
        qso_selection selection;
        log_contents contents;
    };
    // The order of the values is part of the check. FT4 appears only among the submodes and its
    // parent MFSK only among the modes. Asking for confirmed QSOs in a log without such fields
    // ends here too, and the false flag tells that case apart from a log where nothing is
    // confirmed yet.
    const empty_case cases[] = {
        {"lotw_report.adi",
         {.bands = {"6m", "2m"}},
         {{{"20M", "40M", "15M", "17M", "80M"}}, {{"FT8", "CW", "SSB", "MFSK"}}, {{"FT4"}}, true}},
        // A digital-mode program's log as it writes it, in lower case, without confirmations.
        {"mixed_grids.adi", {.modes = {"RTTY"}}, {{{"20M", "40M", "15M"}}, {{"FT8", "CW", "MFSK", "SSB"}}, {{"FT4"}}, false}},
        {"mixed_grids.adi", {.confirmed = true}, {{{"20M", "40M", "15M"}}, {{"FT8", "CW", "MFSK", "SSB"}}, {{"FT4"}}, false}},
    };
    for (const empty_case& c : cases) {
        SCOPED_TRACE(c.log);
        // The outcome must be the same with and without a country table, since the selection is
        // empty before anything could be placed.
        for (const country_table* table : {static_cast<const country_table*>(nullptr), countries()}) {
            import_result result = read(fixture(c.log), table, c.selection);
            EXPECT_EQ(result.error.what_kind, import_error::kind::empty);
            EXPECT_EQ(result.error.what, "enthaelt keine ausgewaehlten QSOs");
            EXPECT_EQ(result.contents.bands.seen, c.contents.bands.seen);
            EXPECT_EQ(result.contents.modes.seen, c.contents.modes.seen);
            EXPECT_EQ(result.contents.submodes.seen, c.contents.submodes.seen);
            EXPECT_FALSE(result.contents.bands.more || result.contents.modes.more || result.contents.submodes.more);
            EXPECT_EQ(result.contents.confirmation_fields, c.contents.confirmation_fields);
        }
        const std::string bytes = fixture(c.log);
        common::memory_source source(bytes);
        // The search for needed entities must give the same error and contents. An empty selection
        // must not be mistaken for a log in which no entity has been worked, which would list the
        // whole table.
        import_result needed = read_needed_entities(source, *countries(), c.selection);
        EXPECT_EQ(needed.error.what_kind, import_error::kind::empty);
        EXPECT_EQ(needed.error.what, "enthaelt keine ausgewaehlten QSOs");
        EXPECT_TRUE(needed.records.empty());
        EXPECT_EQ(needed.contents.bands.seen, c.contents.bands.seen);
        EXPECT_EQ(needed.contents.confirmation_fields, c.contents.confirmation_fields);
    }

    // What is kept: values as shown, once, the first few; nothing where no selection was made.
    std::string many;
    // Thirty bands from 0m to 29m, each with a leading blank, so the length is the digits plus 2:
    // " 7m" has 3 characters and " 20m" has 4. The mode holds a tab and a blank, and the
    // confirmation field is present but empty.
    for (int i = 0; i < 30; ++i)
        many += "<CALL:4>W1AW<BAND:" + std::to_string(std::to_string(i).size() + 2) + "> " + std::to_string(i) +
                "m<MODE:5>f\tt 8<QSL_RCVD:0><EOR>";
    import_result result = read(many, nullptr, {.bands = {"6m"}});
    ASSERT_EQ(result.contents.bands.seen.size(), contents_kept);
    EXPECT_EQ(result.contents.bands.seen.front(), "0M");
    // Values are trimmed and put in capitals. Twenty are kept, 0M to 19M, and the rest only set
    // the flag.
    EXPECT_EQ(result.contents.bands.seen.back(), "19M");
    EXPECT_TRUE(result.contents.bands.more);
    // The same mode thirty times is one value, and its tab is shown as a blank. The empty
    // confirmation field still counts as one that the log has.
    EXPECT_EQ(result.contents.modes.seen, std::vector<std::string>{"F T 8"});
    EXPECT_FALSE(result.contents.modes.more);
    EXPECT_TRUE(result.contents.confirmation_fields);
    // The leading blank in the log does not keep a band from matching, and the case may differ on
    // either side.
    result = read(many, nullptr, {.bands = {"6M", "7m"}});
    EXPECT_EQ(result.qsos.selected, 2);
    // Contents are gathered only when a selection was made. They are gathered even if it keeps
    // something, as the 6m selection above does.
    EXPECT_TRUE(read(many).contents.bands.seen.empty());
    // Exactly as many as are kept: none more.
    result = read(many.substr(0, many.find("<CALL:4>W1AW<BAND:4> 20m")), nullptr, {.bands = {"6m"}});
    EXPECT_EQ(result.contents.bands.seen.size(), contents_kept);
    EXPECT_FALSE(result.contents.bands.more);
}

// Each record is confirmed where a selected QSO of it is (R, requested, is
// not), else worked. A station counts the QSOs at its position, a later one
// too (DL1ABC's first QSO is not confirmed), and its call's QSOs without a
// position (EA1XYZ's confirmed one on 80m has no grid); an entity the QSOs
// of every call placed at it. The selection changes what is confirmed, and
// where a call stands.
TEST(LogStations, MarksEachRecordConfirmedOrWorkedByItsSelectedQsos)
{
    // The marks are in record order, stations before entities. On 20m EA1XYZ is only worked, as
    // its confirmed QSO is on 80m. With confirmed QSOs alone, its QSO with a grid is not selected,
    // so the call has no position left and appears as the entity EA.
    const struct {
        qso_selection selection;
        std::vector<std::string> marks;
    } cases[] = {
        {{},
         {"DL1ABC confirmed", "EA1XYZ confirmed", "W1AW confirmed", "GM3ABC confirmed", "4X1AB worked",
          "VK worked entity", "9A worked entity", "*IT9 worked entity", "JA confirmed entity",
          "K confirmed entity"}},
        {{.bands = {"20m"}},
         {"DL1ABC confirmed", "EA1XYZ worked", "4X1AB worked", "9A worked entity", "JA confirmed entity",
          "K confirmed entity"}},
        {{.bands = {"40m"}},
         {"DL1ABC worked", "W1AW confirmed", "GM3ABC confirmed", "VK worked entity", "*IT9 worked entity",
          "JA worked entity"}},
        {{.confirmed = true},
         {"DL1ABC confirmed", "W1AW confirmed", "GM3ABC confirmed", "EA confirmed entity", "JA confirmed entity",
          "K confirmed entity"}},
    };
    for (const auto& c : cases) {
        // The selection is the only thing that differs between the cases, so the trace prints it
        // to tell them apart.
        SCOPED_TRACE(testing::PrintToString(c.selection.bands) + (c.selection.confirmed ? " confirmed" : ""));
        const import_result result = read(fixture("worked_and_confirmed.adi"), countries(), c.selection);
        EXPECT_FALSE(result.failed());
        EXPECT_EQ(marked(result), c.marks);
    }
}

TEST(LogStations, TakesTheOwnLocatorMostQsosCarry)
{
    // The expected number is how many QSOs carry the winning locator, not how many the log has.
    struct locator_case {
        std::string log;
        std::string locator;
        std::int64_t qsos;
    };
    // The other station's call and grid are fixed; only the field for the log owner's own grid
    // varies.
    auto qso = [](const std::string& my_grid) {
        return "<CALL:4>W1AW<GRIDSQUARE:4>FN31<MY_GRIDSQUARE:" + std::to_string(my_grid.size()) + ">" + my_grid + "<EOR>";
    };
    // Blanks around a value are dropped before counting, so " IO63on " adds to IO63on. "VARIOUS"
    // is no locator and does not win, although it is the most frequent value. An empty or absent
    // field counts for nothing.
    const locator_case cases[] = {
        {qso("JO62QM") + qso("JN58") + qso("JN58") + qso("JO62QM"), "JO62QM", 2},  // a tie: the first seen
        {qso("JO62QM") + qso("JN58") + qso("JN58"), "JN58", 2},
        {qso("IO63on") + qso(" IO63on ") + qso("VARIOUS") + qso("VARIOUS") + qso("VARIOUS"), "IO63on", 2},
        {qso("") + "<CALL:4>W1AW<GRIDSQUARE:4>FN31<EOR>", "", 0},
    };
    for (const locator_case& c : cases) {
        SCOPED_TRACE(c.log);
        import_result result = read(c.log);
        EXPECT_EQ(result.own_locator, c.locator);
        EXPECT_EQ(result.own_locator_qsos, c.qsos);
    }
    EXPECT_EQ(read(fixture("mixed_grids.adi"), countries()).own_locator, "JO62QM");
    EXPECT_EQ(read(fixture("mixed_grids.adi"), countries()).own_locator_qsos, 9);
}

TEST(LogStations, ListsTheEntitiesThatNoQsoBelongsTo)
{
    // The two numbers count selected QSOs with and without an entity, so together they make up the
    // selection, as 15 and 1 do for the 16 QSOs of the report.
    struct needed_case {
        const char* log;
        qso_selection selection;
        std::vector<std::string> tags;
        std::int64_t belonging, belonging_to_none;
    };
    // For the mixed log the count is 10, not the 5 placed by country as stations, since QSOs with
    // their own position work their entity too. A narrower selection leaves more entities needed:
    // 40m alone lists 13.
    const needed_case cases[] = {
        {"lotw_report.adi", {}, {"9M6", "DU", "EA", "9A", "4X", "DL", "KG4"}, 15, 1},
        // The position a QSO has does not matter.
        {"mixed_grids.adi", {}, {"1S", "9M6", "DU", "VK9N", "GM", "EA", "9A", "4X", "I", "KG4"}, 10, 2},
        {"lotw_report.adi", {.confirmed = true}, {"9M6", "DU", "EA", "9A", "4X", "DL", "KG4"}, 13, 0},
        {"lotw_report.adi", {.bands = {"40m"}},
         {"1S", "9M6", "DU", "VK", "VK9N", "GM", "EA8", "EA", "9A", "4X", "DL", "I", "KG4"}, 3, 0},
    };
    for (const needed_case& c : cases) {
        SCOPED_TRACE(c.log);
        const std::string bytes = fixture(c.log);
        common::memory_source source(bytes);
        import_result result = read_needed_entities(source, *countries(), c.selection);
        EXPECT_FALSE(result.failed());
        std::vector<std::string> tags;
        for (const std::string& record : result.records)
            tags.push_back(record.substr(0, record.find(':')));
        // Compared in order, which is the same in each list here, whatever the order of the QSOs.
        EXPECT_EQ(tags, c.tags);
        EXPECT_EQ(result.qsos.by_country, c.belonging);
        EXPECT_EQ(result.qsos.not_placed, c.belonging_to_none);
    }
    const std::string bytes = fixture("lotw_report.adi");
    common::memory_source source(bytes);
    // The record of a needed entity has no numbers of calls and QSOs behind its name, unlike the
    // one of a worked entity.
    EXPECT_EQ(read_needed_entities(source, *countries(), {}).records.front(), "9M6:East Malaysia:28:2.68:113.32:54");
    const std::string broken = fixture("past_end.adi");
    common::memory_source broken_source(broken);
    EXPECT_EQ(read_needed_entities(broken_source, *countries(), {}).error.what_kind, import_error::kind::syntax);
}

// With DXCC numbers the entities are DXCC's: a QSO with Sicily works Italy,
// and Sicily is never listed on its own; the QSO's own number decides.
TEST(LogStations, CountsDxccEntitiesWhereTheCountryFileHasNumbers)
{
    struct needed_case {
        const char* log;
        const country_table* table;
        std::vector<std::string> tags;
        std::int64_t belonging, by_number, belonging_to_none;
    };
    const needed_case cases[] = {
        {"mixed_grids.adi", countries(), {"1S", "9M6", "DU", "VK9N", "GM", "EA", "9A", "4X", "I", "KG4"}, 10, 0, 2},
        {"mixed_grids.adi", numbered_countries(), {"1S", "9M6", "DU", "VK9N", "GM", "EA", "9A", "4X", "KG4"}, 10, 0, 2},
        {"lotw_dxcc.adi", numbered_countries(),
         {"1S", "9M6", "DU", "VK", "VK9N", "GM", "EA8", "EA", "9A", "4X", "DL"}, 7, 7, 2},
        // By the calls alone: KG4ABC and KG4LKY are US stations, KG4AB is Guantanamo Bay.
        {"lotw_dxcc.adi", countries(), {"1S", "9M6", "DU", "VK", "VK9N", "GM", "EA8", "EA", "9A", "4X", "DL"}, 7, 0, 2},
    };
    for (const needed_case& c : cases) {
        // Two rows can share a log and differ only in the table, so the trace says which one was
        // used.
        SCOPED_TRACE(std::string(c.log) + (c.table->numbered ? " with numbers" : ""));
        const std::string bytes = fixture(c.log);
        common::memory_source source(bytes);
        import_result result = read_needed_entities(source, *c.table, {});
        EXPECT_FALSE(result.failed());
        std::vector<std::string> tags;
        for (const std::string& record : result.records)
            tags.push_back(record.substr(0, record.find(':')));
        EXPECT_EQ(tags, c.tags);
        EXPECT_EQ(result.qsos.by_country, c.belonging);
        EXPECT_EQ(result.qsos.by_number, c.by_number);
        EXPECT_EQ(result.qsos.not_placed, c.belonging_to_none);
        // The standings cover each entity the table counts, needed ones included, whatever the log
        // holds.
        EXPECT_EQ(result.entities.size(), c.table->counted_entities());
    }
}

// Each entity the award counts, with what the selected QSOs did for it.
TEST(LogStations, GivesEachEntitysStanding)
{
    using status = entity_standing::status;
    // DL1ABC is worked only. Sicily is unconfirmed, Italy confirmed by eQSL, and Japan has one QSO
    // of each kind. Only IT9ABC carries a DXCC number.
    const std::string log_text = "<CALL:6>DL1ABC<QSL_RCVD:1>N<EOR>"
                                 "<CALL:6>IT9ABC<LOTW_QSL_RCVD:1>N<DXCC:3>248<EOR>"
                                 "<CALL:5>I2ABC<EQSL_QSL_RCVD:1>V<EOR>"
                                 "<CALL:6>JA2ABC<QSL_RCVD:1>Y<EOR><CALL:6>JA1ABC<QSL_RCVD:1>N<EOR>";
    auto standings = [&](const country_table& table, const qso_selection& selection) {
        common::memory_source source(log_text);
        const import_result result = read_needed_entities(source, table, selection);
        std::vector<std::string> shown;
        for (const entity_standing& standing : result.entities) {
            // Needed entities are skipped to keep the expected lists short; their number is
            // checked after the loop instead.
            if (standing.what == status::needed)
                continue;
            // entry is an index into the entities of the table that was passed in, so a standing
            // can only be looked up in that same table.
            shown.push_back(table.entities[standing.entry].tag + (standing.what == status::confirmed ? " confirmed " : " worked ") +
                            std::to_string(standing.qsos));
        }
        // What was skipped must match the records one for one, because those list exactly the
        // needed entities.
        EXPECT_EQ(result.entities.size() - shown.size(), result.records.size());
        return shown;
    };
    // One confirmed QSO confirms the entity, but the number covers the selected QSOs of both
    // kinds. With DXCC numbers the Sicilian QSO counts for Italy, making 2, confirmed through
    // I2ABC.
    EXPECT_EQ(standings(*numbered_countries(), {}),
              (std::vector<std::string>{"DL worked 1", "I confirmed 2", "JA confirmed 2"}));
    // Without numbers Sicily stands by itself and stays worked, and Italy is left with its single
    // QSO.
    EXPECT_EQ(standings(*countries(), {}),
              (std::vector<std::string>{"DL worked 1", "*IT9 worked 1", "I confirmed 1", "JA confirmed 2"}));
    // The selection comes first: unconfirmed QSOs no longer count, so Japan falls from 2 to 1 and
    // Germany becomes needed again.
    EXPECT_EQ(standings(*numbered_countries(), {.confirmed = true}),
              (std::vector<std::string>{"I confirmed 1", "JA confirmed 1"}));

    // Nothing to list: a log without a QSO, a selection that keeps none.
    for (const std::string none : {"", "My QTH : JO62QM\r\n", "<EOH><EOR>"}) {
        common::memory_source source(none);
        const import_result result = read_needed_entities(source, *numbered_countries(), {});
        EXPECT_EQ(result.error.what_kind, import_error::kind::empty);
        EXPECT_EQ(result.error.what, "enthaelt kein QSO");
        EXPECT_TRUE(result.records.empty());
        // With no QSO at all not even needed standings are given, so a file that is no log does
        // not look like one in which the whole list is still open.
        EXPECT_TRUE(result.entities.empty());
    }
}

}  // namespace
}  // namespace divaviv
