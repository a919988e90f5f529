// SPDX-License-Identifier: MIT
// Reading the shared country file, in either of its forms (cty.dat,
// cty.csv), into station-list records.
#include "country_file.h"
#include "import_fixtures.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace divaviv {
namespace {

// Gives read_country_file the text of a country file, inline or from disk, and checks what comes
// back: the station-list records, the error with its line, and the table of entities and aliases.
// Most tests go through the helper read(), which gathers these into one read_result; the test of
// endless zeros calls the reader directly, because it needs a byte source of its own. Every run
// builds a new source, reader and table, so no state passes from one test to the next. Entities
// are referred to by their index in the table, which follows the order of the file, and the alias
// maps point back to them by that index.
struct read_result {
    bool ok;
    std::vector<std::string> records;
    import_error error;
    country_table table;
};

// Reads one file from a string. The table is filled in place through the reference, while records
// and error are copied out of the import result. A failed reading comes back in the same way, so a
// test can look at the error and at the records that should be missing. Source and reader end with
// this call.
read_result read(const std::string& file)
{
    testing_support::piecewise_source source(file, 5);
    common::text_reader reader(source, 64);
    read_result result;
    // From here to the end of the function the local `read` hides the function of the same name.
    import_result read = read_country_file(reader, result.table);
    result.ok = !read.failed();
    result.records = read.records;
    result.error = read.error;
    return result;
}

// A record is put together as tag, name, CQ zone, latitude, longitude, ITU zone, so the ITU zone
// moves from third field to last. The file counts west as positive and the records count east:
// -12.43 becomes 12.43 and 179.50 becomes -179.50, while 0.00 must not turn into -0.00. Zones lose
// their leading zero, 05 giving 5.
TEST(CountryFile, GivesOneRecordPerEntityWithEastLongitudesAndDecimalZones)
{
    // The text mixes what the reader has to accept: CR LF and LF line ends, a blank line between
    // entries, an alias list that runs over two lines, and alias lines indented by spaces or by a
    // tab.
    const std::string file =
        "Sov Mil Order of Malta:   15:  28:  EU:   41.90:   -12.43:    -1.0:  1A:\r\n"
        "    1A;\r\n"
        "Spratly Islands:          26:  50:  AS:    9.88:  -114.23:    -8.0:  1S:\n"
        "    9M0,BM9S,BN9S,\n"
        "    =DX0P;\n"
        "\n"
        "Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:\n"
        "    DA,DB;\n"
        "Greenwich Test:           05:  08:  EU:  -51.50:     0.00:     0.0:  *G0:\n"
        "    G0;\n"
        "Far West:                 01:  02:  NA:    0.00:   179.50:    10.0:  KH1:\n"
        "\tKH1;\n";
    read_result result = read(file);
    ASSERT_TRUE(result.ok) << result.error.at << ": " << result.error.what;
    // Comparing the whole vector fixes the order of the records too: it is that of the file. The
    // '*' of *G0 stays part of the tag.
    EXPECT_EQ(result.records, (std::vector<std::string>{
                                  "1A:Sov Mil Order of Malta:15:41.90:12.43:28",
                                  "1S:Spratly Islands:26:9.88:114.23:50",
                                  "DL:Fed. Rep. of Germany:14:51.00:10.00:28",
                                  "*G0:Greenwich Test:5:-51.50:0.00:8",
                                  "KH1:Far West:1:0.00:-179.50:2",
                              }));
}

TEST(CountryFile, NamesTheLineThatDoesNotParse)
{
    const std::string good = "Monaco:  14:  27:  EU:   43.73:    -7.40:    -1.0:  3A:\n    3A;\n";
    struct error_case {
        std::string file;
        std::int64_t line;
        const char* what;
    };
    // A fault in a field is reported at the entry line, here 3. A list without its ';' is reported
    // where that shows: at the next entry line if one follows (two lines of Monaco, then 3),
    // otherwise at the last line that belonged to the entry, which is 4 with "3A," on it and a
    // blank line after it, or 3 if no alias line came. A number out of range, such as latitude
    // 93.73 or longitude -187.40, gets the same message as one that does not parse, such as 43,73.
    const error_case cases[] = {
        {good + "Monaco:  14:  27:  EU:   43.73:    -7.40:    -1.0:  3A\n    3A;\n", 3,
         "kein Eintrag 'Name: CQ: ITU: Kontinent: Breite: Laenge: UTC: Praefix:'"},
        {good + "Monaco:  14:  27:  EU:   43.73:    -7.40:    -1.0:  3A: x:\n    3A;\n", 3, "mehr als acht Felder"},
        {good + ":  14:  27:  EU:   43.73:    -7.40:    -1.0:  3A:\n    3A;\n", 3,
         "Name fehlt oder enthaelt ein Trennzeichen"},
        {good + "Mon;aco:  14:  27:  EU:   43.73:    -7.40:    -1.0:  3A:\n    3A;\n", 3,
         "Name fehlt oder enthaelt ein Trennzeichen"},
        {good + "Monaco:  1x:  27:  EU:   43.73:    -7.40:    -1.0:  3A:\n    3A;\n", 3, "CQ-Zone nicht lesbar"},
        {good + "Monaco:  14:    :  EU:   43.73:    -7.40:    -1.0:  3A:\n    3A;\n", 3, "ITU-Zone nicht lesbar"},
        {good + "Monaco:  14:  27:  EU:   43,73:    -7.40:    -1.0:  3A:\n    3A;\n", 3, "Breite nicht lesbar"},
        {good + "Monaco:  14:  27:  EU:   93.73:    -7.40:    -1.0:  3A:\n    3A;\n", 3, "Breite nicht lesbar"},
        {good + "Monaco:  14:  27:  EU:   43.73:   -187.40:   -1.0:  3A:\n    3A;\n", 3, "Laenge nicht lesbar"},
        {good + "Monaco:  14:  27:  EU:   43.73:    -7.40:    -1.0:    :\n    3A;\n", 3,
         "Praefix fehlt oder enthaelt ein Trennzeichen"},
        {"    3A;\n" + good, 1, "Aliaszeile vor dem ersten Eintrag"},
        {good + "    3B;\n", 3, "Aliaszeile nach dem ';' des Eintrags"},
        {"Monaco:  14:  27:  EU:   43.73:    -7.40:    -1.0:  3A:\n    3A,\n" + good, 3,
         "die Aliasliste davor endet nicht mit ';'"},
        {good + "Monaco:  14:  27:  EU:   43.73:    -7.40:    -1.0:  3A:\n    3A,\n\n", 4,
         "die Aliasliste endet nicht mit ';'"},
        {good + "Monaco:  14:  27:  EU:   43.73:    -7.40:    -1.0:  3A:\n", 3, "die Aliasliste endet nicht mit ';'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        read_result result = read(c.file);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error.what_kind, import_error::kind::syntax);
        EXPECT_STREQ(result.error.unit, "Zeile");
        EXPECT_EQ(result.error.at, c.line);
        EXPECT_EQ(result.error.what, c.what);
        // An error leaves no records at all, even where a valid entry came before it, so a caller
        // cannot take half a list for a whole one.
        EXPECT_TRUE(result.records.empty());
    }
    // A file of blank lines only counts as empty, just like one of no bytes. That is a kind of
    // error apart from syntax, and no line is checked for it.
    for (const std::string file : {"", "\r\n  \n"}) {
        read_result result = read(file);
        EXPECT_EQ(result.error.what_kind, import_error::kind::empty);
        EXPECT_EQ(result.error.what, "enthaelt keinen Eintrag");
    }
}

// Aliases: prefixes and whole calls, with the overrides the format knows;
// the zones are kept, a position, continent and UTC offset checked.
TEST(CountryFile, ReadsTheAliasesWithTheirOverrides)
{
    // Written here are an alias with no override (AA), some with zones in () and [], and some with
    // position, continent and offset besides. A leading '=' marks a whole call and is not part of
    // its key. Lower case is folded: k is found as K, and =w6ao/6, after a space, as W6AO/6.
    const std::string file =
        "United States:            05:  08:  NA:   37.53:    91.67:     5.0:  K:\n"
        "    AA,k,N6(3)[6],\n"
        "    =W1AW(4)[7]<41.71/72.73>{NA}~5.0~, =w6ao/6,\n"
        "\t=K1ABC<-1.5/+2>~-10~;\n"
        "Monaco:                   14:  27:  EU:   43.73:    -7.40:    -1.0:  3A:\n"
        "    3A,K;\n";  // an alias already taken keeps its first entity
    read_result result = read(file);
    ASSERT_TRUE(result.ok) << result.error.at << ": " << result.error.what;
    const country_table& table = result.table;
    ASSERT_EQ(table.entities.size(), 2u);
    // record() takes the name to print as an argument, so another name can stand in for the file's
    // own while the other fields stay as read.
    EXPECT_EQ(table.entities[0].record("Vereinigte Staaten"), "K:Vereinigte Staaten:5:37.53:-91.67:8");
    EXPECT_EQ(table.entities[0].cq_zone, 5);
    EXPECT_EQ(table.entities[0].itu_zone, 8);
    struct alias_case {
        bool exact;
        const char* key;
        std::size_t entity;
        int cq, itu;
    };
    // Zones come from the alias if it states them, otherwise from its entity: N6(3)[6] gives 3 and
    // 6, AA gives the 5 and 8 of the United States. K1ABC states a position and an offset but no
    // zones, so it has 5 and 8 as well.
    const alias_case cases[] = {
        {false, "AA", 0, 5, 8}, {false, "K", 0, 5, 8},         {false, "N6", 0, 3, 6}, {true, "W1AW", 0, 4, 7},
        {true, "W6AO/6", 0, 5, 8}, {true, "K1ABC", 0, 5, 8}, {false, "3A", 1, 14, 27},
    };
    // Eight aliases are written and seven kept, as K comes twice. The sum over both maps shows
    // that nothing else got in, which looking up the keys alone would not.
    EXPECT_EQ(table.prefixes.size() + table.exact_calls.size(), std::size(cases));
    for (const alias_case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto& aliases = c.exact ? table.exact_calls : table.prefixes;
        auto found = aliases.find(c.key);
        ASSERT_NE(found, aliases.end());
        EXPECT_EQ(found->second.entity, c.entity);
        EXPECT_EQ(found->second.cq_zone, c.cq);
        EXPECT_EQ(found->second.itu_zone, c.itu);
    }
}

// A NUL is no text: in an alias list or a blank line, where zeros without
// end would be read for ever, it ends the reading (in an entity line, with
// its length limit, it is a control byte the fields' checks name).
TEST(CountryFile, StopsAtTheLineThatHoldsANul)
{
    // Built by count, because a std::string made from the literal "\0" would stop at the NUL and
    // be empty.
    const std::string nul(1, '\0');
    const std::string dat = "Monaco:  14:  27:  EU:   43.73:    -7.40:    -1.0:  3A:\n    3A;\n";
    const std::string csv = "3A,Monaco,260,EU,14,27,43.73,-7.40,-1.0,3A;\n";
    const std::string endless = "Eintragszeile ohne Ende (mehr als 4096 Zeichen)";
    const std::string no_text = "NUL-Byte: keine Textdatei";
    struct nul_case {
        std::string file;
        std::int64_t line;
        std::string what;
    };
    // Where the NUL stands decides the message. The same 5000 zeros are no text when they are the
    // whole file, but after a CSV entry they count as an entry line and run into its length limit.
    // A NUL in a CSV name is reported as a control character, one in the alias list as no text.
    const nul_case cases[] = {
        {nul, 1, no_text},
        {std::string(5000, '\0'), 1, no_text},
        {dat + "Monaco:  14:  27:  EU:   43.73:    -7.40:    -1.0:  3A:\n    3A," + nul + "3B;\n", 4, no_text},
        {dat + nul + "\n", 3, no_text},
        {csv + "3A,Mon" + nul + "aco,260,EU,14,27,43.73,-7.40,-1.0,3A;\n", 2,
         "Name oder Praefix enthaelt ein Steuerzeichen"},
        {csv + "3A,Monaco,260,EU,14,27,43.73,-7.40,-1.0,3A" + nul + ";\n", 2, no_text},
        {csv + std::string(5000, '\0'), 2, endless},
    };
    for (const nul_case& c : cases) {
        SCOPED_TRACE(c.line);
        read_result result = read(c.file);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error.at, c.line);
        EXPECT_EQ(result.error.what, c.what);
    }

    // Gives out its start text and then zeros, as a device or a damaged file might, without
    // holding them in memory.
    class zeros_after final : public common::byte_source {
    public:
        explicit zeros_after(std::string start) : start_(std::move(start)) {}
        std::ptrdiff_t read(char* buffer, std::size_t size) override
        {
            if (given_ >= std::size_t{1} << 30)
                return 0;  // an end all the same, so that a reader that goes on still returns
            // string::copy gives at most what is left of the start text, so a call may return
            // fewer bytes than asked for. Once the text is used up, copy must not be called: at
            // its very end it would return 0, which means the end of the input, and past it it
            // would throw. The test below looks at given_ before it is advanced, so the zeros
            // cannot overwrite the last piece of the text.
            const std::size_t n = given_ < start_.size() ? start_.copy(buffer, size, given_) : size;
            if (given_ >= start_.size())
                std::fill(buffer, buffer + n, '\0');
            given_ += n;
            return static_cast<std::ptrdiff_t>(n);
        }
        // Public, so that the test can see how much the reader asked for before it gave up.
        std::size_t given_ = 0;

    private:
        std::string start_;
    };
    // The first element spells out std::pair, which gives the bare braces after it their type.
    for (const auto& [start, what] : {std::pair{dat, no_text}, {dat + "    ", no_text}, {csv, endless}}) {
        zeros_after source(start);
        common::text_reader reader(source);
        country_table table;
        const import_result result = read_country_file(reader, table);
        EXPECT_EQ(result.error.what, what);
        // The message alone would not show when the reader stopped. The source ends by itself only
        // after 2^30 bytes, so a count of at most 2^20 means that the reader stopped because of
        // the NUL or the length limit.
        EXPECT_LE(source.given_, std::size_t{1} << 20);
    }
}

// The bad alias stands on the third line, between two good ones, so the line named must be its own
// and not that of the entity. The cases cover brackets left open, empty, or closed without being
// opened, values that do not parse or are out of range, overrides with no prefix before them, and
// text after an override.
TEST(CountryFile, NamesTheLineOfAnAliasThatDoesNotParse)
{
    const std::string entity = "Monaco:  14:  27:  EU:   43.73:    -7.40:    -1.0:  3A:\n";
    for (const std::string alias : {"3A(1x)", "3A(14", "3A[]", "3A(1234)", "3A<43.7>", "3A<91/7>", "3A<43/-181>",
                                    "3A{}", "3A~x~", "3A~5", "3A)", "=", "(14)", "3A(14)x", "3A]"}) {
        SCOPED_TRACE(alias);
        read_result result = read(entity + "    3B,\n    3C," + alias + ",3D;\n");
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error.at, 3);
        EXPECT_EQ(result.error.what, "Alias nicht lesbar");
    }
    // An alias is held while it is read, up to a length no real one reaches.
    read_result result = read(entity + "    3A," + std::string(longest_alias, 'A') + ";\n");
    // The limit itself still passes and one character more fails. The lengths come from
    // longest_alias but the message below spells out 256, so whoever changes the constant has to
    // look at that text too.
    EXPECT_TRUE(result.ok);
    result = read(entity + "    3A," + std::string(longest_alias + 1, 'A') + ";\n");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.at, 2);
    EXPECT_EQ(result.error.what, "Alias laenger als 256 Zeichen");
}

// The fixture's two forms hold the same entities: the same records, and
// the same aliases with the same zones.
TEST(CountryFile, ReadsBothFormsOfTheFixtureAlike)
{
    const std::string country = COUNTRY_FIXTURES;
    const read_result dat = read(testing_support::file_bytes(country + "/cty.dat"));
    const read_result csv = read(testing_support::file_bytes(country + "/cty.csv"));
    ASSERT_TRUE(dat.ok) << dat.error.at << ": " << dat.error.what;
    ASSERT_TRUE(csv.ok) << csv.error.at << ": " << csv.error.what;
    EXPECT_EQ(csv.records, dat.records);
    EXPECT_EQ(csv.records.size(), 16u);
    EXPECT_EQ(csv.records.back(), "KG4:Guantanamo Bay:8:20.00:-75.00:11");
    // Keys are unique within a map, so with equal sizes it is enough to look up the keys of one
    // map in the other. The entity indexes can be compared directly because the records above are
    // the same in the same order.
    auto same_aliases = [](const auto& a, const auto& b) {
        if (a.size() != b.size())
            return false;
        for (const auto& [key, target] : a) {
            auto found = b.find(key);
            if (found == b.end() || found->second.entity != target.entity || found->second.cq_zone != target.cq_zone ||
                found->second.itu_zone != target.itu_zone)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(same_aliases(csv.table.prefixes, dat.table.prefixes));
    EXPECT_TRUE(same_aliases(csv.table.exact_calls, dat.table.exact_calls));
    // The comparisons above would also hold for two empty maps; this count rules that out.
    EXPECT_EQ(csv.table.exact_calls.size(), 6u);
}

TEST(CountryFile, NamesTheLineOfACsvFileThatDoesNotParse)
{
    const std::string good = "3A,Monaco,260,EU,14,27,43.73,-7.40,-1.0,3A =3A/4Z5KJ/LH;\n";
    const std::string no_entity = "kein Eintrag 'Praefix,Name,DXCC,Kontinent,CQ,ITU,Breite,Laenge,UTC,Aliase;'";
    struct error_case {
        std::string file;
        std::int64_t line;
        std::string what;
    };
    // The comma separates fields and the space separates aliases, so "3A,3B;" has a field too
    // many. The list has to end with ';' on its own line: the entry on the next line does not
    // continue it.
    const error_case cases[] = {
        {good + "3A,Monaco,260,EU,14,27,43.73,-7.40,-1.0\n", 2, no_entity},
        {good + "\n3A Monaco 260 EU 14 27 43.73 -7.40 -1.0 3A;\n", 3, no_entity},
        // A cty.dat line in a cty.csv file.
        {good + "Monaco:  14:  27:  EU:   43.73:    -7.40:    -1.0:  3A:\n", 2, no_entity},
        {good + "3A,Monaco,260,EU,14,27,43.73,-7.40,-1.0,3A,3B;\n", 2, "mehr als zehn Felder"},
        {good + "3A,Monaco,260,EU,14,27,43.73,-7.40,-1.0,3A 3B\n" + good, 2, "die Aliasliste endet nicht mit ';'"},
        {good + "3A,Monaco,260,EU,14,27,43.73,-7.40,-1.0,\n", 2, "die Aliasliste endet nicht mit ';'"},
        {good + "3A,Monaco,260,EU,14,27,43.73,-7.40,-1.0,3A; 3B\n", 2, "Text nach dem ';' der Aliasliste"},
        {good + "3A,Monaco,260,EU,14,27,43.73,-7.40,-1.0,3A;;\n", 2, "Text nach dem ';' der Aliasliste"},
        {good + "3A,Monaco,26x,EU,14,27,43.73,-7.40,-1.0,3A;\n", 2, "DXCC-Nummer nicht lesbar"},
        {good + "3A,Monaco,0,EU,14,27,43.73,-7.40,-1.0,3A;\n", 2, "DXCC-Nummer nicht lesbar"},
        {good + "3A,Monaco,1260,EU,14,27,43.73,-7.40,-1.0,3A;\n", 2, "DXCC-Nummer nicht lesbar"},
        {good + "3A,Monaco,,EU,14,27,43.73,-7.40,-1.0,3A;\n", 2, "DXCC-Nummer nicht lesbar"},
        {good + "3A,,260,EU,14,27,43.73,-7.40,-1.0,3A;\n", 2, "Name fehlt oder enthaelt ein Trennzeichen"},
        {good + "3A,Mon:aco,260,EU,14,27,43.73,-7.40,-1.0,3A;\n", 2, "Name fehlt oder enthaelt ein Trennzeichen"},
        {good + "3A,Monaco,260,EU,1x,27,43.73,-7.40,-1.0,3A;\n", 2, "CQ-Zone nicht lesbar"},
        {good + "3A,Monaco,260,EU,14,,43.73,-7.40,-1.0,3A;\n", 2, "ITU-Zone nicht lesbar"},
        {good + "3A,Monaco,260,EU,14,27,93.73,-7.40,-1.0,3A;\n", 2, "Breite nicht lesbar"},
        {good + "3A,Monaco,260,EU,14,27,43.73,-187.40,-1.0,3A;\n", 2, "Laenge nicht lesbar"},
        {good + "3 A,Monaco,260,EU,14,27,43.73,-7.40,-1.0,3A;\n", 2, "Praefix fehlt oder enthaelt ein Trennzeichen"},
        {good + "3A,Monaco,260,EU,14,27,43.73,-7.40,-1.0,3A 3A(x);\n", 2, "Alias nicht lesbar"},
        {good + "3A,Monaco,260,EU,14,27,43.73,-7.40,-1.0,3A " + std::string(longest_alias + 1, 'A') + ";\n", 2,
         "Alias laenger als 256 Zeichen"},
        {good + "3A,Monaco" + std::string(5000, 'x') + ",260,EU,14,27,43.73,-7.40,-1.0,3A;\n", 2,
         "Eintragszeile ohne Ende (mehr als 4096 Zeichen)"},
    };
    for (const auto& c : cases) {
        // Cut short because one of the files has a name of more than 5000 characters; 200 still
        // reach past the 57 of the good line into the faulty one.
        SCOPED_TRACE(c.file.substr(0, 200));
        read_result result = read(c.file);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error.what_kind, import_error::kind::syntax);
        EXPECT_STREQ(result.error.unit, "Zeile");
        EXPECT_EQ(result.error.at, c.line);
        EXPECT_EQ(result.error.what, c.what);
        EXPECT_TRUE(result.records.empty());
    }
}

// Lines as cty.csv writes them: CR LF or LF, a byte-order mark where an
// editor put one, and alias lists of any length (the United States' runs
// to 44 KB), read in pieces.
TEST(CountryFile, ReadsCsvLinesOfAnyLength)
{
    // The aliases run from K0A to K4999A. At 10 characters plus the digits each they come to
    // 68,890, far more than the 4096 that an entry line may have elsewhere, so the limit must not
    // be applied to the alias list.
    std::string aliases;
    for (int i = 0; i < 5000; ++i)
        aliases += " =K" + std::to_string(i) + "A(4)[7]";
    // The byte-order mark stands alone on the first line, which then has to pass as blank. The
    // line break after it also keeps the 3A out of the hex escape, which would otherwise take in
    // those digits. The spaces around United States are to be trimmed.
    const std::string file = "\xEF\xBB\xBF\r\n3A,Monaco,260,EU,14,27,43.73,-7.40,-1.0,3A;\r\n"
                             "K, United States ,291,NA,05,08,37.60,91.87,5.0,K N W" + aliases + ";\n\n";
    read_result result = read(file);
    ASSERT_TRUE(result.ok) << result.error.at << ": " << result.error.what;
    EXPECT_EQ(result.records, (std::vector<std::string>{"3A:Monaco:14:43.73:7.40:27", "K:United States:5:37.60:-91.87:8"}));
    EXPECT_EQ(result.table.exact_calls.size(), 5000u);
    EXPECT_EQ(result.table.exact_calls.at("K4999A").cq_zone, 4);
    EXPECT_EQ(result.table.exact_calls.at("K4999A").entity, 1u);
    // These are 3A from the first entry and K, N and W from the second.
    EXPECT_EQ(result.table.prefixes.size(), 4u);
}

// Each entry's DXCC number is kept; an award counts each number once, at
// its entry without a '*', wherever that stands.
TEST(CountryFile, KeepsTheDxccNumbersOfACsvFile)
{
    const std::string country = COUNTRY_FIXTURES;
    const read_result csv = read(testing_support::file_bytes(country + "/cty.csv"));
    const country_table& table = csv.table;
    ASSERT_TRUE(csv.ok);
    EXPECT_TRUE(table.numbered);
    ASSERT_EQ(table.entities.size(), 16u);
    // Positions in the fixture, counted from 0. Sicily stands before Italy and has the same
    // number, so taking the first entry with a number would give the wrong one.
    const std::size_t sicily = 11, italy = 12;
    EXPECT_EQ(table.entities[sicily].tag, "*IT9");
    EXPECT_EQ(table.entities[sicily].dxcc, 248);
    EXPECT_TRUE(table.entities[sicily].counts_for_other_awards_only());
    EXPECT_EQ(table.entities[italy].dxcc, 248);
    EXPECT_FALSE(table.entities[italy].counts_for_other_awards_only());
    EXPECT_EQ(table.entities[0].dxcc, 247);
    EXPECT_EQ(table.entities[15].dxcc, 105);
    EXPECT_EQ(table.counted_entities(), 15u);
    EXPECT_EQ(table.counting_entry(sicily), italy);
    EXPECT_EQ(table.counting_entry(italy), italy);
    EXPECT_EQ(table.counting_entry(0), 0u);
    EXPECT_EQ(table.entry_for_number(248), std::optional<std::size_t>(italy));
    EXPECT_EQ(table.entry_for_number(291), std::optional<std::size_t>(14));
    // An entry without a number holds 0, so 0 must not find one.
    EXPECT_EQ(table.entry_for_number(0), std::nullopt);
    EXPECT_EQ(table.entry_for_number(522), std::nullopt);

    // Without numbers, every entry counts on its own.
    const read_result dat = read(testing_support::file_bytes(country + "/cty.dat"));
    EXPECT_FALSE(dat.table.numbered);
    EXPECT_EQ(dat.table.counted_entities(), 16u);
    EXPECT_EQ(dat.table.counting_entry(sicily), sicily);
    EXPECT_EQ(dat.table.entry_for_number(248), std::nullopt);
    for (const country_entity& entity : dat.table.entities)
        EXPECT_EQ(entity.dxcc, 0) << entity.tag;

    // A '*' entry before the one DXCC counts; a number that only '*'
    // entries have keeps the first of them.
    const read_result turkey = read("*TA1,European Turkey,390,EU,20,39,41.02,-28.97,-2.0,=TA1C;\n"
                                    "TA,Asiatic Turkey,390,AS,20,39,39.18,-35.65,-2.0,TA;\n"
                                    "*4U1V,Vienna Intl Ctr,206,EU,15,28,48.20,-16.30,-1.0,=4U1A;\n"
                                    "*4U1W,Another Centre,206,EU,15,28,48.20,-16.30,-1.0,=4U1W;\n");
    ASSERT_TRUE(turkey.ok);
    // Four entries with two numbers, 390 and 206. For 390 the entry without a '*' is taken
    // although it comes second, at index 1; for 206 there is none, so the first '*' entry, at
    // index 2, stands for index 3 as well.
    EXPECT_EQ(turkey.table.counted_entities(), 2u);
    EXPECT_EQ(turkey.table.entry_for_number(390), std::optional<std::size_t>(1));
    EXPECT_EQ(turkey.table.entry_for_number(206), std::optional<std::size_t>(2));
    EXPECT_EQ(turkey.table.counting_entry(3), 2u);
}

// Debian's package hamradio-files ships the country file in both forms:
// the same entities with the same tags, zones and positions, the names
// each file's own (three differ).
TEST(CountryFile, DebiansTwoFormsHoldTheSameEntities)
{
    const std::string directory = "/usr/share/hamradio-files";
    // Opened only to see whether they are there: without the package the test is skipped instead
    // of failing. The contents are read separately below.
    std::ifstream dat_file(directory + "/cty.dat"), csv_file(directory + "/cty.csv");
    if (!dat_file || !csv_file)
        GTEST_SKIP() << "needs " << directory << "/cty.dat and cty.csv (hamradio-files)";
    const read_result dat = read(testing_support::file_bytes(directory + "/cty.dat"));
    const read_result csv = read(testing_support::file_bytes(directory + "/cty.csv"));
    ASSERT_TRUE(dat.ok) << dat.error.at << ": " << dat.error.what;
    ASSERT_TRUE(csv.ok) << csv.error.at << ": " << csv.error.what;
    // Has to stop the test, since the loop below uses one index for both lists.
    ASSERT_EQ(dat.records.size(), csv.records.size());
    // Cuts out what lies between the first two colons: "1A:Sov Mil Order of
    // Malta:15:41.90:12.43:28" becomes "1A::15:41.90:12.43:28". This relies on names without a
    // colon, which the reader refuses.
    auto without_name = [](const std::string& record) {
        const std::size_t name = record.find(':') + 1;
        return record.substr(0, name) + record.substr(record.find(':', name));
    };
    int other_names = 0;
    for (std::size_t e = 0; e < dat.records.size(); ++e) {
        EXPECT_EQ(without_name(csv.records[e]), without_name(dat.records[e]));
        other_names += csv.table.entities[e].name != dat.table.entities[e].name;
    }
    EXPECT_EQ(other_names, 3);
    EXPECT_TRUE(csv.table.numbered);
    EXPECT_FALSE(dat.table.numbered);
    std::size_t other_awards_only = 0;
    for (const country_entity& entity : csv.table.entities)
        other_awards_only += entity.counts_for_other_awards_only();
    // Holds only if each number belongs to exactly one entry without a '*'. The Turkish and
    // Viennese lines of the test above would not pass: 2 counted and 3 with a '*' make 5 for 4
    // entries, because 206 has '*' entries only.
    EXPECT_EQ(csv.table.counted_entities() + other_awards_only, csv.table.entities.size());
}

}  // namespace
}  // namespace divaviv
