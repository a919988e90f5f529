// SPDX-License-Identifier: MIT
// Which file the import has been given, by its first bytes: the files of
// the world as the programs that make them write their starts.
#include "input_form.h"
#include "import_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace divaviv {
namespace {

TEST(InputForm, TellsEachFileByItsStart)
{
    struct form_case {
        std::string start;
        input_form form;
    };
    const std::string nul(1, '\0');
    const std::string country = COUNTRY_FIXTURES, adif = ADIF_FIXTURES;
    const form_case cases[] = {
        // Logs: a header of free text, or fields from the first byte.
        {testing_support::file_bytes(adif + "/lotw_report.adi"), input_form::adif},
        {"WSJT-X ADIF Export<eoh>\n<call:6>S56UVB <gridsquare:4>JN76 <eor>\n", input_form::adif},
        {"<ADIF_VER:5>3.1.4\r\n<PROGRAMID:6>N1MM+\r\n<EOH>\r\n", input_form::adif},
        {"\xEF\xBB\xBFLog exported\r\n", input_form::adif},
        {std::string(input_sniff_bytes, 'x'), input_form::adif},
        {testing_support::file_bytes(adif + "/header.adi"), input_form::adif},
        {testing_support::file_bytes(adif + "/no_header.adi"), input_form::adif},
        {"\xEF\xBB\xBF\r\n<call:5>F5ABC", input_form::adif},
        {"exported by a logger\n<eoh>", input_form::adif},
        {"<ADIF_VER:5>3.1.4", input_form::adif},
        {"a < b, <:5>, <5:5>, <CALL:x", input_form::adif},
        {"<CALL:", input_form::adif},
        // A log's field comes before its first NUL.
        {"<CALL:4>W1AW<NOTES:2>a" + nul + "<EOR>", input_form::adif},
        // ADIF's XML form, as loggers write it.
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ADX>\r\n<HEADER>\r\n<ADIF_VER>3.1.4</ADIF_VER>\r\n", input_form::adx},
        {"\xEF\xBB\xBF\r\n<adx><header></header><records><record><CALL>W1AW</CALL></record>", input_form::adx},
        // The country file in both forms, also damaged where the start still shows it.
        {testing_support::file_bytes(country + "/cty.dat"), input_form::country_dat},
        {testing_support::file_bytes(country + "/cty.csv"), input_form::country_csv},
        {"Monaco:  14:  27:  EU:   43.73:    -7.40:    -1.0:  3A\n", input_form::country_dat},
        {"Monaco:  14:  27:  EU:   43.73:    -7.40:    -1.0:  " + std::string(5000, 'x'), input_form::country_dat},
        {"Sov Mil Order of Malta:   15:  28:  EU:   41.90:   -12.43:    -1.0:  1A:\r\n    1A;\r\n",
         input_form::country_dat},
        {"\xEF\xBB\xBF\r\n \r\nMonaco:  14:  27:  EU:   43.73:    -7.40:    -1.0:  3A:", input_form::country_dat},
        {"\r\n\r\n1A,Sov Mil Order of Malta,246,EU,15,28,41.90,-12.43,-1.0,1A;\r\n", input_form::country_csv},
        {"3A,Monaco,260,EU,14,27,43.73,-7.40,-1.0,3A", input_form::country_csv},
        {"United States:  05:  08:  NA:  37.53:  91.67:  5.0:  K:\n    =W1AW(5)[8]<41.71/72.73>;\n",
         input_form::country_dat},
        // Commas in a log's free text make no cty.csv line.
        {"Logbook report for DL0XYZ, QSL only, since 2024, by band, mode, call, date, time, grid, 10 QSOs\r\n",
         input_form::adif},
        // Neither: other files of a station are read as logs and hold no QSO.
        {"My QTH : JO62QM\r\nDL:Germany:14:51.0:10.0:28\r\n", input_form::adif},
        // No text: zeros, UTF-16 (its NULs come before anything is known).
        {std::string(input_sniff_bytes, '\0'), input_form::not_text},
        {"\xFF\xFE<" + nul + "C" + nul + "A" + nul + "L" + nul + "L" + nul + ":" + nul + "4" + nul, input_form::not_text},
        {"  \r\n" + nul, input_form::not_text},
        // Nothing at all.
        {"", input_form::blank},
        {" \r\n\t\r\n\x1A", input_form::blank},
        {"\r\n\r\n", input_form::blank},
        {"\xEF\xBB\xBF", input_form::blank},
    };
    for (const form_case& c : cases) {
        SCOPED_TRACE(c.start.substr(0, 80));
        EXPECT_EQ(input_form_of(std::string_view(c.start).substr(0, input_sniff_bytes)), c.form);
    }

    // A free-text header, however long, before the first field.
    std::string header;
    while (header.size() < 2 * input_sniff_bytes)
        header += "Logbook of the World report, query: QSL only\r\n";
    EXPECT_EQ(input_form_of(std::string_view(header).substr(0, input_sniff_bytes)), input_form::adif);
}

}  // namespace
}  // namespace divaviv
