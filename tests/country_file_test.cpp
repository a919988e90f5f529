// SPDX-License-Identifier: MIT
// Reading the shared country file (cty.dat) into station-list records.
#include "country_file.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace divaviv {
namespace {

// Feeds small country files, held as strings, through read_country_file and checks the station
// records, the table of entities and aliases, and the error that comes back. The read helper runs
// the reader and gathers all of these into one read_result, so a test can look at the outcome from
// any side. Good files are checked for their records and alias zones, faulty ones for the line
// number and the exact message.
struct read_result {
    bool ok;
    std::vector<std::string> records;
    import_error error;
    country_table table;
};

// The table is filled through the reference passed to read_country_file, while records and error
// come from its return value. The error is copied on success too, so it says something only when
// ok is false.
read_result read(const std::string& file)
{
    testing_support::piecewise_source source(file, 5);
    common::text_reader reader(source, 64);
    read_result result;
    import_result read = read_country_file(reader, result.table);
    result.ok = !read.failed();
    result.records = read.records;
    result.error = read.error;
    return result;
}

TEST(CountryFile, GivesOneRecordPerEntityWithEastLongitudesAndDecimalZones)
{
    // Mixes CRLF and LF line ends, an alias list over two lines, a blank line between entries and
    // a tab as indentation; none of these may disturb the records.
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
    // A list without its ';' is noticed only at what follows. If another entry follows, the error
    // names that entry's line, here 3; at the end of the file it names the last line that isn't
    // blank, so the case ending in an empty line reports 4.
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
        // The valid entry before the fault must not come through either: a file is read whole or
        // gives no records.
        EXPECT_TRUE(result.records.empty());
    }
    // Blank lines alone count as an empty file, with a kind of its own instead of a syntax error.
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
    // Covers lower-case aliases, which are stored in upper case (k as K, =w6ao/6 as W6AO/6), and
    // overrides: (n) sets the CQ zone and [n] the ITU zone, so N6(3)[6] gets 3 and 6 where AA
    // keeps the entity's 5 and 8. K1ABC overrides only position and UTC offset, so its zones stay
    // 5 and 8.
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
    // record takes the name to write as an argument, so the file's own name can be replaced while
    // the other fields stay.
    EXPECT_EQ(table.entities[0].record("Vereinigte Staaten"), "K:Vereinigte Staaten:5:37.53:-91.67:8");
    EXPECT_EQ(table.entities[0].cq_zone, 5);
    EXPECT_EQ(table.entities[0].itu_zone, 8);
    // The key is the stored form, without the '=' and the overrides; exact tells which of the two
    // maps holds it.
    struct alias_case {
        bool exact;
        const char* key;
        std::size_t entity;
        int cq, itu;
    };
    const alias_case cases[] = {
        {false, "AA", 0, 5, 8}, {false, "K", 0, 5, 8},         {false, "N6", 0, 3, 6}, {true, "W1AW", 0, 4, 7},
        {true, "W6AO/6", 0, 5, 8}, {true, "K1ABC", 0, 5, 8}, {false, "3A", 1, 14, 27},
    };
    // With four prefixes and three exact calls expected, this sum rules out extra entries, which
    // the lookups below would not notice.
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

TEST(CountryFile, NamesTheLineOfAnAliasThatDoesNotParse)
{
    const std::string entity = "Monaco:  14:  27:  EU:   43.73:    -7.40:    -1.0:  3A:\n";
    // Among these are zones that are empty, unclosed or too long, a position without its slash, a
    // latitude beyond 90 and a longitude beyond 180, text after an override, and overrides with no
    // call before them.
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
    EXPECT_TRUE(result.ok);
    // One character more than the longest accepted alias fails. The message expected below spells
    // the limit out as 256, so it has to agree with longest_alias.
    result = read(entity + "    3A," + std::string(longest_alias + 1, 'A') + ";\n");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.at, 2);
    EXPECT_EQ(result.error.what, "Alias laenger als 256 Zeichen");
}

}  // namespace
}  // namespace divaviv
