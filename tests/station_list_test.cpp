#include "station_list.h"

#include <gtest/gtest.h>

#include <string>

namespace divaviv {
namespace {

struct header_case {
    const char* line;
    const char* locator;  // nullptr when the header is rejected
};

TEST(CheckHeader, AcceptsMyQthColonAndALocator)
{
    const header_case cases[] = {
        {"My QTH : JO40HD", "JO40HD"},
        {"my qth : jo40hd", "jo40hd"},  // shown as typed
        {"MY QTH : JO40HD", "JO40HD"},
        {"Mycall QTHx : JO40HD", "JO40HD"},  // only the leading letters count
        {"My QTH :JO40HD", "JO40HD"},
        {"\tMy\tQTH\t:\tJO40HD\tx", "JO40HD"},
        {"My QTH : JO40HD trailing", "JO40HD"},
        {"My QTH: JO40HD", nullptr},  // the separator would be the J
        {"MY QTH = JO40HD", nullptr},
        {"M QTH : JO40HD", nullptr},
        {"My QT : JO40HD", nullptr},
        {"My QTH : JO40H", nullptr},
        {"My QTH : JO40HDX", nullptr},
        {"My QTH : SA00AA", nullptr},
        {"My QTH :", nullptr},
        {"My QTH", nullptr},
        {"", nullptr},
        {"   ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        station_header header;
        bool accepted = check_header(c.line, header);
        ASSERT_EQ(accepted, c.locator != nullptr);
        if (accepted) {
            EXPECT_EQ(header.locator_as_typed, c.locator);
            EXPECT_NEAR(-header.own_position.longitude, 8.625, 1e-12);
        }
    }
}

TEST(IsRecordLine, SkipsShortLinesAndLinesStartingWithASpace)
{
    EXPECT_FALSE(is_record_line(""));
    EXPECT_FALSE(is_record_line("0123456789"));
    EXPECT_TRUE(is_record_line("0123456789A"));
    EXPECT_FALSE(is_record_line(" DL:Germany:14:51.0:10.0:28"));
    EXPECT_TRUE(is_record_line("\tDL:Germany:14:51.0:10.0:28"));
}

struct split_case {
    const char* line;
    const char* tag;
    const char* name;
    int value1;
    double latitude, longitude;
    int value2;
};

// Every case starts from the same previous record, so a field that is not
// read shows up as keeping its value.
TEST(SplitRecord, ReadsSixFieldsAndKeepsThePreviousValuesOfUnreadNumbers)
{
    const station_record previous{"OLD", "old", 1, 2.5, 3.5, 4};
    const split_case cases[] = {
        {"DL:Fed. Rep. of Germany:14:51.0:10.0:28;", "DL", "Fed. Rep. of Germany", 14, 51.0, 10.0, 28},
        {"DL;Fed. Rep. of Germany;14;51.0;10.0;28;", "DL", "Fed. Rep. of Germany", 14, 51.0, 10.0, 28},
        {"DL:Fed. Rep. of Germany;14:51.0;10.0:28", "DL", "Fed. Rep. of Germany", 14, 51.0, 10.0, 28},
        {"4U 1ITU:Geneva:14:46.2:6.1:28", "4U@1ITU", "Geneva", 14, 46.2, 6.1, 28},
        {"DL::Germany:14:51.0:10.0:28", "DL", "Germany", 14, 51.0, 10.0, 28},
        {"X:At@Home:1:2:3:4", "X", "At Home", 1, 2.0, 3.0, 4},
        {"DL:Germany:08:51.0:10.0:28", "DL", "Germany", 0, 8.0, 51.0, 10},
        {"DL:Germany:010:51.0:10.0:0x1C", "DL", "Germany", 8, 51.0, 10.0, 28},
        {"DL:Germany:-5:51.0:10.0:40000", "DL", "Germany", -5, 51.0, 10.0, -25536},
        {"DL:Germany:14:51.0:10.0E:28", "DL", "Germany", 14, 51.0, 3.5, 4},
        {"DL:Germany: 14:51.0:10.0:28", "DL", "Germany", 1, 2.5, 3.5, 4},
        {"DL:Germany:14 :51.0:10.0:28", "DL", "Germany", 14, 2.5, 3.5, 4},
        {"DL\tGermany\v14\f51:10:28", "DL", "Germany", 14, 51.0, 10.0, 28},
        {"DL:Germany", "DL", "Germany", 1, 2.5, 3.5, 4},
        {"DL:::::::::", "DL", "", 1, 2.5, 3.5, 4},
        {"\t\t\t\t\t\t\t\t\t\t\t", "", "", 1, 2.5, 3.5, 4},
        {"DL:Germany:14:51.0", "DL", "Germany", 14, 51.0, 3.5, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        station_record record = previous;
        std::string line = c.line;
        split_record(line, record);
        EXPECT_EQ(record.tag, c.tag);
        EXPECT_EQ(record.name, c.name);
        EXPECT_EQ(record.value1, c.value1);
        EXPECT_EQ(record.latitude, c.latitude);
        EXPECT_EQ(record.longitude, c.longitude);
        EXPECT_EQ(record.value2, c.value2);
    }
}

TEST(SplitRecord, TakesNamesOfAnyLengthWhole)
{
    std::string long_name(5000, 'n');
    std::string line = "T:" + long_name + ":1:2:3:4";
    station_record record;
    split_record(line, record);
    EXPECT_EQ(record.name, long_name);
    EXPECT_EQ(record.value2, 4);
}

TEST(ResultLine, JoinsTheFieldsWithSingleSpacesAndEndsInCrLf)
{
    common::memory_sink sink;
    {
        common::text_writer out(sink);
        out.put("previous\n");
        write_result_line(out, station_record{"4U@1ITU", "Geneva", -14, 0, 0, 28}, 477, 204);
        write_result_line(out, station_record{}, 20016, 359);
        write_result_line(out, station_record{"T", "n", -32768, 0, 0, 32767}, 0, 0);
    }
    EXPECT_EQ(sink.bytes(), "previous\r\n4U@1ITU 477 204 -14 28 Geneva\r\n 20016 359 0 0 \r\n"
                            "T 0 0 -32768 32767 n\r\n");
}

TEST(ReplaceChar, ReplacesEveryOccurrence)
{
    std::string text = "a:b::c:";
    replace_char(text, ':', ' ');
    EXPECT_EQ(text, "a b  c ");
}

}  // namespace
}  // namespace divaviv
