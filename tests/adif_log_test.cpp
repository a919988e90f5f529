// SPDX-License-Identifier: MIT
// Reading an ADIF log (tag format) QSO by QSO. Every log is read whole and
// in pieces of every size, so that the ends of reads fall inside
// specifiers, data and UTF-8 characters.
#include "adif_log.h"
#include "import_fixtures.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace divaviv {
namespace {

std::string fixture(const std::string& name) { return testing_support::adif_fixture(name); }

// Each QSO as "NUMBER FIELD=value ...", with how its record ended.
class qso_list final : public adif_qso_sink {
public:
    void take(const adif_qso& qso) override
    {
        std::string text = std::to_string(qso.number);
        for (std::size_t f = 0; f < adif_fields; ++f)
            if (qso.fields[f].present)
                text.append(" ")
                    .append(adif_field_name(static_cast<adif_field>(f)))
                    .append("=")
                    .append(qso.fields[f].too_long ? "(too long)" : qso.fields[f].data);
        if (qso.end == adif_record_end::end_of_file)
            text += " (end of file)";
        if (qso.end == adif_record_end::repeated_field)
            text.append(" (").append(adif_field_name(qso.repeated)).append(" again)");
        qsos.push_back(text);
    }
    std::vector<std::string> qsos;
};

struct read_log {
    import_error error;
    std::vector<std::string> qsos;
};

read_log read_from(common::byte_source& source)
{
    qso_list list;
    read_log log{read_adif_qsos(source, list), {}};
    log.qsos = std::move(list.qsos);
    return log;
}

// The log read at once, after checking that reads of every size up to the
// whole file (and then some larger ones) give the same.
read_log read(const std::string& bytes)
{
    common::memory_source whole(bytes);
    read_log log = read_from(whole);
    std::vector<std::size_t> pieces;
    for (std::size_t piece = 1; piece <= std::min<std::size_t>(bytes.size(), 400); ++piece)
        pieces.push_back(piece);
    for (std::size_t piece : {4093, 4096, 65535, 65536, 65537, 100000})
        if (piece < bytes.size())
            pieces.push_back(piece);
    for (std::size_t piece : pieces) {
        testing_support::piecewise_source source(bytes, piece);
        read_log in_pieces = read_from(source);
        EXPECT_EQ(in_pieces.error.what_kind, log.error.what_kind) << "piece " << piece;
        EXPECT_EQ(in_pieces.error.at, log.error.at) << "piece " << piece;
        EXPECT_EQ(in_pieces.error.what, log.error.what) << "piece " << piece;
        if (log.error.what_kind == import_error::kind::none) {
            EXPECT_EQ(in_pieces.qsos, log.qsos) << "piece " << piece;
        }
    }
    return log;
}

TEST(AdifLog, ReadsTheFieldsOfEachQso)
{
    struct fixture_case {
        const char* file;
        std::vector<std::string> qsos;
    };
    const fixture_case cases[] = {
        // The header's CALL is the own station's, no QSO.
        {"header.adi",
         {"1 CALL=F5ABC GRIDSQUARE=JN18 CQZ=14 ITUZ=27 QTH=Paris",
          "2 CALL=G4ABC GRIDSQUARE=IO91wm CQZ=14 ITUZ=27 NAME=John"}},
        {"lower_case.adi",
         {"1 CALL=f5abc GRIDSQUARE=jn18 CQZ=14 ITUZ=27 QTH=Paris",
          "2 CALL=g4abc GRIDSQUARE=io91WM CQZ=14 ITUZ=27 NAME=John"}},
        // The NOTES hide a CALL and an EOR.
        {"markup_in_data.adi",
         {"1 CALL=F5ABC GRIDSQUARE=JN18 QTH=Paris\r\n<Nord>>", "2 CALL=G4ABC GRIDSQUARE=IO91WM"}},
        {"truncated_last.adi", {"1 CALL=F5ABC GRIDSQUARE=JN18", "2 CALL=G4ABC GRIDSQUARE=IO91WM (end of file)"}},
    };
    for (const fixture_case& c : cases) {
        SCOPED_TRACE(c.file);
        read_log log = read(fixture(c.file));
        EXPECT_EQ(log.error.what_kind, import_error::kind::none);
        EXPECT_EQ(log.qsos, c.qsos);
    }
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
        read_log log = read(fixture(c.file));
        EXPECT_EQ(log.error.what_kind, import_error::kind::syntax);
        EXPECT_STREQ(log.error.unit, "Byte");
        EXPECT_EQ(log.error.at, c.byte);
        EXPECT_EQ(log.error.what, c.what);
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
        read_log log = read(c.log);
        if (c.byte < 0) {
            EXPECT_EQ(log.error.what_kind, import_error::kind::none);
            EXPECT_EQ(log.qsos, std::vector<std::string>{"1 CALL=F5ABC GRIDSQUARE=JN18"});
        } else {
            EXPECT_EQ(log.error.what_kind, import_error::kind::syntax);
            EXPECT_EQ(log.error.at, c.byte);
            EXPECT_EQ(log.error.what, "Feldangabe nicht lesbar");
        }
    }
}

TEST(AdifLog, CountsLengthsInBytesUnlessThatEndsInsideACharacter)
{
    struct length_case {
        std::string qth_field;  // the QTH field and what follows it up to the grid
        std::string qth;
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
        {"<QTH:7>a\x1A" "b\rc\r\n", "a\x1A" "b\rc\r\n"},
    };
    for (const length_case& c : cases) {
        SCOPED_TRACE(c.qth_field);
        read_log log = read("<CALL:5>F5ABC" + c.qth_field + "<GRIDSQUARE:4>JN18<EOR>");
        EXPECT_EQ(log.qsos, std::vector<std::string>{"1 CALL=F5ABC GRIDSQUARE=JN18 QTH=" + c.qth});
    }
    // Counted in characters, the data runs past the end of the file.
    read_log log = read("<CALL:5>F5ABC<QTH:3>\xC3\xA9\xC3\xA9");
    EXPECT_EQ(log.error.what_kind, import_error::kind::syntax);
    EXPECT_EQ(log.error.at, 13);
}

TEST(AdifLog, ValuesLongerThanTheBufferStream)
{
    // A field that is not read may be of any length and hold anything.
    std::string notes(200000, 'x');
    for (std::size_t i = 0; i < notes.size(); i += 997)
        notes.replace(i, 5, "<EOR>");
    notes.replace(70000, 4, "\xE2\x82\xAC\xC3");
    std::string log_text = std::string("<CALL:5>F5ABC<NOTES:") + std::to_string(notes.size()) + ">" + notes +
                           "<GRIDSQUARE:4>JN18<EOR>";
    // A read one up to the limit; beyond it the value is too long.
    std::string qth(adif_value_limit, 'q');
    log_text += std::string("<CALL:5>G4ABC<QTH:") + std::to_string(qth.size()) + ">" + qth + "<EOR>";
    log_text += std::string("<CALL:5>G5ABC<QTH:") + std::to_string(qth.size() + 1) + ">" + qth + "q<EOR>";
    common::memory_source whole(log_text);
    read_log log = read_from(whole);
    for (std::size_t piece : {1, 3, 4096, 65536, 65539}) {
        testing_support::piecewise_source source(log_text, piece);
        EXPECT_EQ(read_from(source).qsos, log.qsos) << piece;
    }
    EXPECT_EQ(log.qsos, (std::vector<std::string>{"1 CALL=F5ABC GRIDSQUARE=JN18", "2 CALL=G4ABC QTH=" + qth,
                                                  "3 CALL=G5ABC QTH=(too long)"}));
}

TEST(AdifLog, TakesLogsJoinedOneAfterAnother)
{
    // The second log's header fields are no QSO.
    const std::string log_text = fixture("header.adi") + "Second log\r\n<PROGRAMID:5>OTHER<CALL:6>DL0ABC<EOH>" +
                                 "<EOR><CALL:5>F6ABC<GRIDSQUARE:4>JN18<EOR>\x1A";
    read_log log = read(log_text);
    EXPECT_EQ(log.qsos, (std::vector<std::string>{"1 CALL=F5ABC GRIDSQUARE=JN18 CQZ=14 ITUZ=27 QTH=Paris",
                                                  "2 CALL=G4ABC GRIDSQUARE=IO91wm CQZ=14 ITUZ=27 NAME=John",
                                                  "3 CALL=F6ABC GRIDSQUARE=JN18"}));
}

// An <EOR> that ends no field, as some exporters write one after the
// header or two in a row, ends no QSO; a field of any name makes one.
TEST(AdifLog, ARecordWithoutAFieldIsNoQso)
{
    struct record_case {
        std::string log;
        std::vector<std::string> qsos;
    };
    const record_case cases[] = {
        {"<EOR>", {}},
        {"<eor><EOR>\r\n<Eor>", {}},
        {"<ADIF_VER:5>3.1.4<EOH>\r\n<EOR>\r\n", {}},
        {"<CALL:4>W1AW<EOR><EOR>\r\n<EOR><CALL:4>K1AB<EOR>", {"1 CALL=W1AW", "2 CALL=K1AB"}},
        {"<CALL:4>W1AW<EOR>text <APP_X> between<EOR>", {"1 CALL=W1AW"}},
        {"<QSO_DATE:8>20240101<EOR>", {"1"}},
        {"<CALL:0><EOR>", {"1 CALL="}},
    };
    for (const record_case& c : cases) {
        SCOPED_TRACE(c.log);
        read_log log = read(c.log);
        EXPECT_EQ(log.error.what_kind, import_error::kind::none);
        EXPECT_EQ(log.qsos, c.qsos);
    }
}

// A NUL is no text: outside a field's data it ends the reading at its byte
// (a file saved as UTF-16, a device that gives zeros for ever). Inside a
// field's data it is a byte like any other.
TEST(AdifLog, ANulOutsideAFieldsDataEndsTheReading)
{
    struct nul_case {
        std::string log;
        std::int64_t byte;  // -1: no error
    };
    const std::string nul(1, '\0');
    const nul_case cases[] = {
        {nul + "<CALL:4>W1AW<EOR>", 0},
        {"<CALL:4>W1AW<EOR>" + nul, 17},
        {"Exported" + nul + "<EOH><CALL:4>W1AW<EOR>", 8},
        {"<CALL:4>W1AW" + nul + "<EOR>", 12},
        {"<CALL" + nul + ":4>W1AW<EOR>", 5},
        {"<CALL:4>W1AW<EOR" + nul + ">", 16},
        {"\xFF\xFE<" + nul + "C" + nul + "A" + nul + "L" + nul + "L" + nul, 3},  // UTF-16 with its byte-order mark
        {"<CALL:4>W1AW<NOTES:3>a" + nul + "b<EOR>", -1},
    };
    for (const nul_case& c : cases) {
        SCOPED_TRACE(c.byte);
        read_log log = read(c.log);
        if (c.byte < 0) {
            EXPECT_EQ(log.error.what_kind, import_error::kind::none);
            EXPECT_EQ(log.qsos, std::vector<std::string>{"1 CALL=W1AW"});
            continue;
        }
        EXPECT_EQ(log.error.what_kind, import_error::kind::syntax);
        EXPECT_EQ(log.error.at, c.byte);
        EXPECT_EQ(log.error.what, "NUL-Byte ausserhalb eines Feldes: keine Textdatei");
    }
}

// A source of zeros without end, as /dev/zero is: the reading stops at the
// first byte, having read no more than one buffer.
TEST(AdifLog, StopsAtOnceOnZerosWithoutEnd)
{
    class zeros final : public common::byte_source {
    public:
        std::ptrdiff_t read(char* buffer, std::size_t size) override
        {
            if (given >= std::size_t{1} << 30)
                return 0;  // an end all the same, so that a reader that goes on still returns
            std::fill(buffer, buffer + size, '\0');
            given += size;
            return static_cast<std::ptrdiff_t>(size);
        }
        std::size_t given = 0;
    } source;
    qso_list list;
    const import_error error = read_adif_qsos(source, list);
    EXPECT_EQ(error.what_kind, import_error::kind::syntax);
    EXPECT_EQ(error.at, 0);
    EXPECT_LE(source.given, std::size_t{1} << 17);
    EXPECT_TRUE(list.qsos.empty());
}

// A record that lost its <EOR> would merge two QSOs: a field read a second
// time begins the next one.
TEST(AdifLog, AFieldThatComesASecondTimeBeginsTheNextQso)
{
    struct split_case {
        std::string log;
        std::vector<std::string> qsos;
    };
    const split_case cases[] = {
        {"<CALL:4>W1AW<GRIDSQUARE:6>FN31pr<CALL:4>K1AB<QTH:6>Boston<EOR>",
         {"1 CALL=W1AW GRIDSQUARE=FN31pr (CALL again)", "2 CALL=K1AB QTH=Boston"}},
        {"<EOH><QSO_DATE:8>20240101<CALL:4>W1AW<BAND:3>20m<QSO_DATE:8>20240102<BAND:3>40m<CALL:4>K1AB<EOR>",
         {"1 CALL=W1AW BAND=20m (BAND again)", "2 CALL=K1AB BAND=40m"}},
        {"<CALL:4>W1AW<gridsquare:0><GRIDSQUARE:4>FN31<EOR>", {"1 CALL=W1AW GRIDSQUARE= (GRIDSQUARE again)",
                                                               "2 GRIDSQUARE=FN31"}},
        {"<CALL:4>W1AW<CALL:4>K1AB<CALL:4>K2AB", {"1 CALL=W1AW (CALL again)", "2 CALL=K1AB (CALL again)",
                                                  "3 CALL=K2AB (end of file)"}},
        // Fields that are not read may come again: nothing tells two QSOs apart there.
        {"<CALL:4>W1AW<NOTES:1>a<NOTES:1>b<EOR>", {"1 CALL=W1AW"}},
    };
    for (const split_case& c : cases) {
        SCOPED_TRACE(c.log);
        EXPECT_EQ(read(c.log).qsos, c.qsos);
    }
}

TEST(AdifLog, ReportsAReadError)
{
    const std::string log_text = fixture("no_header.adi");
    for (std::size_t fail_at : {0, 1, 5, 40, 75, 140}) {
        testing_support::piecewise_source source(log_text, 7, fail_at);
        EXPECT_EQ(read_from(source).error.what_kind, import_error::kind::unreadable) << fail_at;
    }
}

}  // namespace
}  // namespace divaviv
