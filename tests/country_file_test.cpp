// SPDX-License-Identifier: MIT
// Reading the shared country file (cty.dat) into station-list records.
#include "country_file.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace divaviv {
namespace {

struct read_result {
    bool ok;
    std::vector<std::string> records;
    country_file_error error;
};

read_result read(const std::string& file)
{
    testing_support::piecewise_source source(file, 5);
    common::text_reader reader(source, 64);
    read_result result;
    result.ok = read_country_file(reader, result.records, result.error);
    return result;
}

TEST(CountryFile, GivesOneRecordPerEntityWithEastLongitudesAndDecimalZones)
{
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
    ASSERT_TRUE(result.ok) << result.error.line << ": " << result.error.what;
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
        EXPECT_EQ(result.error.line, c.line);
        EXPECT_EQ(result.error.what, c.what);
    }
    EXPECT_TRUE(read("").ok);  // no entity: for the caller to report
    EXPECT_TRUE(read("").records.empty());
}

}  // namespace
}  // namespace divaviv
