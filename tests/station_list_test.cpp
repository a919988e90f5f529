// SPDX-License-Identifier: MIT
#include "station_list.h"

#include "record_reference.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <string>

namespace divaviv {
namespace {

struct header_case {
    const char* line;
    const char* locator;  // nullptr when the header is rejected
    bool cut = false;     // the first line went on past what was read
};

TEST(ParseHeader, AcceptsMyQthColonAndALocatorOfEveryLength)
{
    // A header is two words beginning with "my" and "qth" in either case, then a colon, then the
    // locator. Words end at blanks, so in "My QTH: JO40HD" the colon belongs to the second word
    // and the next character seen is the J. Locators of 4, 6, 8 or 10 characters pass and other
    // lengths fail, as does SA00AA, because field letters stop at R.
    const header_case cases[] = {
        {"My QTH : JO40HD", "JO40HD"},
        {"my qth : jo40hd", "jo40hd"},  // shown as typed
        {"MY QTH : JO40HD", "JO40HD"},
        {"Mycall QTHx : JO40HD", "JO40HD"},  // only the leading letters count
        {"My QTH :JO40HD", "JO40HD"},
        {"\tMy\tQTH\t:\tJO40HD\tx", "JO40HD"},
        {"My QTH : JO40HD trailing", "JO40HD"},
        {"My QTH : JO40", "JO40"},
        {"My QTH : jo40", "jo40"},
        {"My QTH : JO40HD27", "JO40HD27"},
        {"My QTH : JO40HD27LK", "JO40HD27LK"},
        {"My QTH: JO40HD", nullptr},  // the separator would be the J
        {"MY QTH = JO40HD", nullptr},
        {"M QTH : JO40HD", nullptr},
        {"My QT : JO40HD", nullptr},
        {"My QTH : JO40H", nullptr},
        {"My QTH : JO40HDX", nullptr},
        {"My QTH : SA00AA", nullptr},
        {"My QTH : JO", nullptr},
        {"My QTH :", nullptr},
        {"My QTH", nullptr},
        {"", nullptr},
        {"   ", nullptr},
        // Cut after the read limit: a locator running up to the cut may have
        // lost characters, so only six are taken there, as they always were.
        {"My  QTH  : JO40HD27", nullptr, true},
        {"My    QTH    : JO40", nullptr, true},
        {"My   QTH    : JO40HD", "JO40HD", true},
        {"My QTH : JO40HD27 x", "JO40HD27", true},  // ended before the cut
        {"My QTH : JO40HD27LK", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        station_header header;
        bool accepted = parse_header(c.line, c.cut, header);
        // This has to end the test on a mismatch: a line accepted against expectation would
        // otherwise take a null locator into the comparisons below.
        ASSERT_EQ(accepted, c.locator != nullptr);
        if (accepted) {
            EXPECT_EQ(header.locator_as_typed, c.locator);
            // The longitude is that of the middle of the locator's area. JO40 spans 8 to 10
            // degrees, which gives 9.0; JO40HD has its middle at 8.625, and the 8 and 10 character
            // locators lie inside that area, so 8.6 with this tolerance covers all three.
            EXPECT_NEAR(header.own_position.longitude, std::string_view(c.locator).size() == 4 ? 9.0 : 8.6, 0.05);
        }
    }
}

// The first line as the list holds it: only so much of it is the header, and
// what was cut off is told from what follows.
TEST(ReadHeader, TellsACutLocatorFromOneThatEndsTheLine)
{
    struct read_case {
        const char* list;
        header_result result;
        const char* locator;
    };
    // The rows fix the header at the first 19 characters of the line. "My QTH : JO40HD27LK" is
    // exactly 19, so it passes at the line end or before a space, while one more X makes it a cut
    // locator and it fails. With five spaces after "My", 13 characters precede the locator and six
    // of it remain, JO40HD, which is accepted; a sixth space leaves JO40H, which is not. The three
    // bytes of a UTF-8 byte order mark in front do no harm.
    const read_case cases[] = {
        {"My QTH : JO40HD27LK\r\nDL:x:1:2:3:4\r\n", header_result::accepted, "JO40HD27LK"},
        {"My QTH : JO40HD27LK", header_result::accepted, "JO40HD27LK"},
        {"My QTH : JO40HD27LK  home\r\n", header_result::accepted, "JO40HD27LK"},  // not cut: a space follows
        {"My QTH : JO40HD27LKX\r\n", header_result::rejected, nullptr},
        {"My     QTH : JO40HD27\r\n", header_result::accepted, "JO40HD"},  // six, as always
        {"My      QTH : JO40HD27\r\n", header_result::rejected, nullptr},
        {"My QTH :   JO40HD27LK\r\n", header_result::rejected, nullptr},  // cut to JO40HD27
        {"My    QTH   : KP20LL\r\n", header_result::rejected, nullptr},     // KP20L
        {"\xEF\xBB\xBFMy QTH : KP20\r\n", header_result::accepted, "KP20"},
        {"", header_result::rejected, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        // At most three bytes come per read, so the header has to be put together from several
        // reads and the cut must not depend on where they end.
        testing_support::piecewise_source source(c.list, 3);
        common::text_reader reader(source, 8);
        station_header header;
        ASSERT_EQ(read_header(reader, header), c.result);
        if (c.locator) {
            EXPECT_EQ(header.locator_as_typed, c.locator);
        }
    }
}

TEST(ReadHeader, ReportsAReadErrorInsideTheFirstLineAsSuch)
{
    // Two reads of four bytes deliver "My QTH :", then the source fails at offset 8. That text
    // alone would be a rejected header, so the result shows that the read error takes precedence
    // over judging what did arrive.
    testing_support::piecewise_source source("My QTH : JO40HD\r\n", 4, 8);
    common::text_reader reader(source, 16);
    station_header header;
    EXPECT_EQ(read_header(reader, header), header_result::unreadable);
}

TEST(IsRecordLine, SkipsShortLinesAndLinesStartingWithASpace)
{
    EXPECT_FALSE(is_record_line(""));
    // Ten characters are too few and eleven are enough. The filler has no separators, so the
    // decision rests on length and first character alone; a leading tab, unlike a space, does not
    // rule a line out.
    EXPECT_FALSE(is_record_line("0123456789"));
    EXPECT_TRUE(is_record_line("0123456789A"));
    EXPECT_FALSE(is_record_line(" DL:Germany:14:51.0:10.0:28"));
    EXPECT_TRUE(is_record_line("\tDL:Germany:14:51.0:10.0:28"));
}

struct record_case {
    const char* line;
    const char* tag;
    const char* name;  // as split; written out, '@' shows as a space
    int cq_zone;
    double latitude, longitude;
    int itu_zone;
};

// Every case starts from the same previous record, so a field that is not
// read shows up as keeping its value.
TEST(RecordParser, ReadsSixFieldsAndKeepsThePreviousValuesOfUnreadNumbers)
{
    const station_record previous{"OLD", "old", 1, 2.5, 3.5, 4};
    // Runs of separators count as one, and colon, semicolon, tab, VT and FF can be mixed. Zones
    // follow C integer syntax: 010 is 8, 0x1C is 28, and 40000 wraps to 16 bits as 40000 - 65536 =
    // -25536. In "08" the octal number ends after the 0, so the 8 becomes the latitude and 51.0
    // the longitude. The first number that can't be read ends the reading: after "10.0E" both the
    // longitude and the ITU zone keep their previous values.
    const record_case cases[] = {
        {"DL:Fed. Rep. of Germany:14:51.0:10.0:28;", "DL", "Fed. Rep. of Germany", 14, 51.0, 10.0, 28},
        {"DL;Fed. Rep. of Germany;14;51.0;10.0;28;", "DL", "Fed. Rep. of Germany", 14, 51.0, 10.0, 28},
        {"DL:Fed. Rep. of Germany;14:51.0;10.0:28", "DL", "Fed. Rep. of Germany", 14, 51.0, 10.0, 28},
        {"4U 1ITU:Geneva:14:46.2:6.1:28", "4U 1ITU", "Geneva", 14, 46.2, 6.1, 28},
        {"DL::Germany:14:51.0:10.0:28", "DL", "Germany", 14, 51.0, 10.0, 28},
        {"X:At@Home:1:2:3:4", "X", "At@Home", 1, 2.0, 3.0, 4},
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
        record_parser parser;
        parser.parse(c.line, record);
        EXPECT_EQ(record.tag, c.tag);
        EXPECT_EQ(record.name, c.name);
        EXPECT_EQ(record.cq_zone, c.cq_zone);
        // Compared without a tolerance: the parser has to give the very double the compiler makes
        // of the same literal, for 46.2 as well as for 51.0.
        EXPECT_EQ(record.latitude, c.latitude);
        EXPECT_EQ(record.longitude, c.longitude);
        EXPECT_EQ(record.itu_zone, c.itu_zone);
    }
}

// Lines built from the pieces that matter to the split: every separator,
// spaces and '@' inside fields, numbers of every syntax and length, signs,
// junk glued to numbers, empty and missing fields, long lines.
TEST(RecordParser, GivesWhatThePlainSplitGivesOnGeneratedLines)
{
    testing_support::random_bits random(2024);
    const char* const pieces[] = {":", ";", "\t", "\v", "\f", " ", "@", "::", "DL", "4U 1ITU", "Fed. Rep.",
                                  "14", "08", "010", "0x1C", "0x", "-5", "+7", "40000", "2147483648",
                                  "51.0", "-33.9", ".5", "5.", "1e3", "10.0E", "2.5e-1x", "41,7", "41.7N",
                                  "123456789.123456789", "-0.0", "e", "-", "+", ".", "0", "00000001", "x"};
    for (int n = 0; n < 100000; ++n) {
        std::string line;
        // The count, 1 to 16, is drawn once in the initialiser; drawn in the condition it would
        // change at every step. At least one piece is added, so no line is empty.
        for (unsigned i = 0, count = 1 + random.below(16); i < count; ++i)
            line += pieces[random.below(sizeof pieces / sizeof *pieces)];
        // About 500 of the 100000 lines get a run of 5000 letters. The + 1 lets it land after the
        // last character too.
        if (random.below(200) == 0)
            line.insert(random.below(static_cast<unsigned>(line.size()) + 1), std::string(5000, 'n'));
        // An empty string means that both ways agree. The first difference ends the test and
        // prints its line, which the fixed seed produces again on the next run.
        ASSERT_EQ(testing_support::compare_record_paths(line), "") << line;
    }
}

TEST(RecordParser, ReportsTheNumbersNotReadAsWritten)
{
    struct report_case {
        const char* line;
        std::uint8_t cq_zone, latitude, longitude, itu_zone;
    };
    const std::uint8_t none = 0, unread = unreadable, partly = partly_read, range = out_of_range;
    const report_case cases[] = {
        {"DL:Germany:14:51.0:10.0:28", none, none, none, none},
        {"DL:Germany:14:41,7:10.0:28", none, partly, unread, unread},
        {"DL:Germany:14:41.7N:10.0:28", none, partly, unread, unread},
        {"DL:Germany:08:51.0:10.0:28", partly, none, none, partly},  // 0, then 8, 51.0 and 10 of "10.0"
        {"DL:Germany", unread, unread, unread, unread},
        {"DL:Germany:14:91.0:-180.5:28", none, range, range, none},
        {"DL:Germany:14:410,5:10:28", none, partly | range, unread, unread},
        {"DL:Germany: 14:51.0:10.0:28", unread, unread, unread, unread},
        {"DL:Germany:14 :51.0:10.0:28", partly, unread, unread, unread},
        {"DL:Germany:14:51.0:10.0E:28", none, none, unread, unread},
        {"DL:Germany:14:-90:180:28;more", none, none, none, none},
        // Tab, VT and FF end a number as a separator does.
        {"DL\tGermany\t14\t51.0\t10.0\t28\t", none, none, none, none},
        {"DL:Germany:14\v:51.0\v:10.0\v:28\v", none, none, none, none},
        {"DL:Germany:14\f51.0\f10.0\f28\f", none, none, none, none},
        {"DL:Germany:14\t\v\f51.0;\t10.0\f:28", none, none, none, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        station_record record;
        record_parser parser;
        field_report report = parser.parse(c.line, record);
        EXPECT_EQ(report.problems[cq_zone_field], c.cq_zone);
        EXPECT_EQ(report.problems[latitude_field], c.latitude);
        EXPECT_EQ(report.problems[longitude_field], c.longitude);
        EXPECT_EQ(report.problems[itu_zone_field], c.itu_zone);
        EXPECT_EQ(report.any(), c.cq_zone != 0 || c.latitude != 0 || c.longitude != 0 || c.itu_zone != 0);
    }
}

TEST(RecordParser, TakesNamesOfAnyLengthWhole)
{
    std::string long_name(5000, 'n');
    std::string line = "T:" + long_name + ":1:2:3:4";
    station_record record;
    record_parser parser;
    parser.parse(line, record);
    EXPECT_EQ(record.name, long_name);
    // A default record has zone 0, so the 4 can only come from the end of the line, behind the
    // long name.
    EXPECT_EQ(record.itu_zone, 4);
}

TEST(ResultLine, JoinsTheFieldsWithSingleSpacesAndEndsInCrLf)
{
    common::memory_sink sink;
    {
        // The writer's life ends with this block, before the bytes are compared, so the check
        // doesn't depend on text it might still hold.
        common::text_writer out(sink);
        // Result lines are appended to what was written before, and the bare LF here stays as it
        // is.
        out.put("previous\n");
        // The order is tag, distance, bearing, CQ zone, ITU zone, name; the position is left out.
        // An '@' in the tag is written unchanged.
        write_result_line(out, station_record{"4U@1ITU", "Geneva", -14, 0, 0, 28}, 477, 204);
        // Empty fields keep their separators, so this line starts with a space and has another
        // before its CR LF.
        write_result_line(out, station_record{}, 20016, 359);
        // Both ends of the 16-bit zone range are written in full, sign included.
        write_result_line(out, station_record{"T", "n", -32768, 0, 0, 32767}, 0, 0);
    }
    EXPECT_EQ(sink.bytes(), "previous\r\n4U@1ITU 477 204 -14 28 Geneva\r\n 20016 359 0 0 \r\n"
                            "T 0 0 -32768 32767 n\r\n");
}

// Every number at each length where its digit count changes, in every
// place of the line, against lines written out by hand: the record test
// above compares two splits through this very writer, so it cannot see a
// digit lost or doubled here. A long name takes the piecewise way.
TEST(ResultLine, WritesEveryNumberWithAllItsDigits)
{
    struct number_case {
        std::uint16_t distance, bearing;
        std::int16_t cq_zone, itu_zone;
        const char* numbers;  // between the tag and the name
    };
    const number_case cases[] = {
        {0, 0, 0, 0, " 0 0 0 0 "},
        {9, 9, 9, -9, " 9 9 9 -9 "},
        {10, 10, 10, -10, " 10 10 10 -10 "},
        {99, 99, 99, -99, " 99 99 99 -99 "},
        {100, 100, 100, -100, " 100 100 100 -100 "},
        {999, 359, 999, -999, " 999 359 999 -999 "},
        {1000, 1, 1000, -1000, " 1000 1 1000 -1000 "},
        {1001, 101, 1001, -1001, " 1001 101 1001 -1001 "},
        {9999, 180, 9999, -9999, " 9999 180 9999 -9999 "},
        {10000, 0, 10000, -10000, " 10000 0 10000 -10000 "},
        {10001, 90, 10001, -10001, " 10001 90 10001 -10001 "},
        {10100, 270, 10100, -10100, " 10100 270 10100 -10100 "},
        {20015, 359, 32767, -32768, " 20015 359 32767 -32768 "},
        {65535, 0, -1, 1, " 65535 0 -1 1 "},
    };
    const std::string long_name(5000, 'n');
    for (const number_case& c : cases) {
        for (const std::string& name : {std::string("n"), long_name}) {
            SCOPED_TRACE(std::string(c.numbers) + (name.size() > 1 ? "(long name)" : ""));
            common::memory_sink sink;
            {
                common::text_writer out(sink, 64);
                write_result_line(out, station_record{"T", name, c.cq_zone, 0, 0, c.itu_zone}, c.distance,
                                  c.bearing);
            }
            std::string expected = "T";  // piece by piece: GCC 12 warns of a false overlap otherwise
            expected += c.numbers;
            expected += name;
            expected += "\r\n";
            EXPECT_EQ(sink.bytes(), expected);
        }
    }
}

}  // namespace
}  // namespace divaviv
