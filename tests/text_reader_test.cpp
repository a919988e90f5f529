// SPDX-License-Identifier: MIT
// Reading the DOS way: carriage returns dropped, Ctrl-Z the end, lines by line feeds.
#include "text_reader.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace common {
namespace {

using testing_support::piecewise_source;

// Every line, through next_line_view() without a limit and next_line_copy() with one.
std::vector<std::string> all_lines(const std::string& bytes, std::size_t limit, std::size_t step,
                                   std::size_t buffer)
{
    // A limit of 0 picks next_line_view() and leaves next_line_copy() untested, so a case
    // exercises one of the two calls, never both.
    piecewise_source source(bytes, step);
    text_reader reader(source, buffer);
    std::vector<std::string> lines;
    if (limit == 0) {
        // emplace_back builds a std::string from each view, so the collected lines stay valid once
        // the reader is gone.
        for (std::string_view line; reader.next_line_view(line);)
            lines.emplace_back(line);
    } else {
        for (std::string line; reader.next_line_copy(line, limit);)
            lines.push_back(line);
    }
    // Both calls return false at a read error as well as at the end, so without this check a
    // failed read could pass for a shorter text.
    EXPECT_FALSE(reader.failed());
    return lines;
}

struct line_case {
    const char* name;
    std::string bytes;
    std::size_t limit;  // 0: none
    std::vector<std::string> lines;
};

TEST(TextReader, ReadsLinesTheDosWay)
{
    // A line feed right after a full piece belongs to that piece: with limit 4, "0123\r\nab" gives
    // "0123" and "ab" with no empty line between. Carriage returns do not count towards the limit,
    // and bytes after the last line feed form a line only if something other than carriage returns
    // is among them.
    const line_case cases[] = {
        {"crlf", "ab\r\ncd\r\n", 0, {"ab", "cd"}},
        {"lone lf", "ab\ncd", 0, {"ab", "cd"}},
        {"cr anywhere", "a\rb\r\r\nc\rd", 0, {"ab", "cd"}},
        {"lone cr joins", "ab\rcd\r", 0, {"abcd"}},
        {"empty lines", "\r\n\n\r\nx", 0, {"", "", "", "x"}},
        {"ctrl-z ends", "ab\r\ncd\x1A" "ef\r\n", 0, {"ab", "cd"}},
        {"ctrl-z first", "\x1A" "ab", 0, {}},
        {"nothing", "", 0, {}},
        {"only cr", "\r\r\r", 0, {}},
        {"cr before the end", "ab\n\r\r", 0, {"ab"}},
        {"longer than any buffer", std::string(5000, 'x') + "\r\ny", 0, {std::string(5000, 'x'), "y"}},
        {"nul kept", std::string("a\0b\n", 4), 0, {std::string("a\0b", 3)}},
        {"limit splits", "0123456789\r\n", 4, {"0123", "4567", "89"}},
        {"limit at lf", "0123\r\nab", 4, {"0123", "ab"}},
        {"limit, cr and ctrl-z", "0\r1\r\n2\x1A" "3", 4, {"01", "2"}},
    };
    for (const auto& c : cases) {
        // Sixteen pairings of step and buffer must give the same lines, so a CR LF pair or a limit
        // that falls on a boundary may not change the result.
        for (std::size_t step : {1, 2, 3, 1000})
            for (std::size_t buffer : {1, 2, 5, 4096}) {
                SCOPED_TRACE(std::string(c.name) + " step " + std::to_string(step) + " buffer " +
                             std::to_string(buffer));
                EXPECT_EQ(all_lines(c.bytes, c.limit, step, buffer), c.lines);
            }
    }
}

TEST(TextReader, CountsTheLineFeedsItTakes)
{
    piecewise_source source("My QTH : JO40HD and more\r\nx\n\ny", 3);
    text_reader reader(source, 8);
    std::string header;
    // "My QTH : JO40HD and" is exactly 19 characters, so the limit stops the copy before " more"
    // and its line feed stays unread.
    ASSERT_TRUE(reader.next_line_copy(header, 19));
    EXPECT_EQ(reader.line_feeds(), 0);  // the rest of the first line is still line 1
    std::string_view line;
    ASSERT_TRUE(reader.next_line_view(line));
    EXPECT_EQ(line, " more");
    EXPECT_EQ(reader.line_feeds(), 1);
    while (reader.next_line_view(line)) {
    }
    // The line feeds after " more", after "x" and of the empty line make three; the final "y" has
    // none and adds nothing.
    EXPECT_EQ(reader.line_feeds(), 3);
}

TEST(TextReader, ReadsStoredLinesAndReportsStoredOffsets)
{
    for (std::size_t buffer : {1, 4, 4096}) {
        SCOPED_TRACE(buffer);
        // Stored offsets: SOH at 2, the first line feed at 7, the second SOH at 10, Ctrl-Z at 17.
        // The literals are split because a hex escape would otherwise swallow the letters a to f
        // that follow it.
        piecewise_source source("\r\r\x01" "a\rb\r\ncd\x01" "efghij\x1A" "zz", 3);
        text_reader reader(source, buffer);
        EXPECT_EQ(reader.offset(), 2);  // carriage returns are passed over
        EXPECT_EQ(reader.peek(), 0x01);
        char head[4] = {};
        auto line = reader.next_line_stored(head, sizeof head, 100);
        EXPECT_EQ(line.characters, 4u);  // SOH, a, b and the line feed
        // Stored size counts the carriage returns too: offsets 2 to 7 are six bytes, of which head
        // has room for the first four.
        EXPECT_EQ(line.stored_size, 6);
        EXPECT_EQ(std::string(head, 4), "\x01" "a\rb");
        EXPECT_EQ(reader.offset(), 8);
        EXPECT_EQ(reader.skip_until('\x01'), 2);
        EXPECT_EQ(reader.offset(), 10);
        line = reader.next_line_stored(head, sizeof head, 3);  // the limit comes first
        EXPECT_EQ(line.characters, 3u);
        EXPECT_EQ(reader.peek(), 'g');
        line = reader.next_line_stored(head, sizeof head, 100);  // up to the Ctrl-Z
        EXPECT_EQ(line.characters, 4u);
        // Ctrl-Z itself is not consumed, so the offset stays at 17 however often the reader is
        // asked again.
        EXPECT_EQ(reader.offset(), 17);
        EXPECT_EQ(reader.peek(), text_reader::end_of_data);
        EXPECT_EQ(reader.next_line_stored(head, sizeof head, 100).characters, 0u);
        EXPECT_EQ(reader.offset(), 17);
        EXPECT_FALSE(reader.failed());
    }
}

TEST(TextReader, SkipUntilCountsAllButCarriageReturns)
{
    std::string body = std::string("line one\r\nline") + '\0' + "two\r\n\r\n\x01next";
    for (std::size_t step : {1, 7, 1000}) {
        piecewise_source source(body, step);
        text_reader reader(source, 5);
        // Twenty-two bytes stand before the SOH and three are carriage returns, which leaves 19;
        // the NUL and the line feeds count.
        EXPECT_EQ(reader.skip_until('\x01'), 19);
        EXPECT_EQ(reader.offset(), 22);
        EXPECT_EQ(reader.peek(), 0x01);
        EXPECT_EQ(reader.skip_until('\x01'), 0);
        // A limit of 1 takes just the SOH, and with size 0 no buffer is needed; otherwise the next
        // skip would stop at once with 0 again.
        EXPECT_EQ(reader.next_line_stored(nullptr, 0, 1).characters, 1u);
        // With no further SOH the skip runs to the end and returns the four characters of "next".
        EXPECT_EQ(reader.skip_until('\x01'), 4);
        EXPECT_EQ(reader.peek(), text_reader::end_of_data);
    }
}

TEST(TextReader, PassesOverAMarkerOnlyAtTheVeryStart)
{
    struct marker_case {
        std::string bytes;
        std::string first_line;
    };
    // An incomplete marker stays in the text as ordinary bytes, and a carriage return in front is
    // enough to make the marker plain text.
    const marker_case cases[] = {
        {"\xEF\xBB\xBFMy QTH", "My QTH"},
        {"\xEF\xBBMy QTH", "\xEF\xBBMy QTH"},
        {"\r\xEF\xBB\xBFMy", "\xEF\xBB\xBFMy"},
        {"\xEF\xBB", "\xEF\xBB"},
    };
    for (const auto& c : cases)
        for (std::size_t step : {1, 2, 1000}) {
            SCOPED_TRACE(c.bytes + " step " + std::to_string(step));
            piecewise_source source(c.bytes, step);
            text_reader reader(source, 4096);
            reader.skip_marker_at_start("\xEF\xBB\xBF");
            std::string line;
            ASSERT_TRUE(reader.next_line_copy(line, 19));
            EXPECT_EQ(line, c.first_line);
            reader.skip_marker_at_start("My");  // too late: nothing happens
            EXPECT_FALSE(reader.next_line_copy(line, 19));
        }
}

TEST(TextReader, ALineCutShortByAReadErrorIsNoLine)
{
    for (std::size_t buffer : {2, 4096}) {
        piecewise_source source("ab\r\ncd", 1000, 6);
        text_reader reader(source, buffer);
        std::string_view line;
        EXPECT_TRUE(reader.next_line_view(line));
        EXPECT_EQ(line, "ab");
        EXPECT_FALSE(reader.failed());
        // "cd" has no line feed, so only a proper end of data could complete it; after a read
        // error it is withheld and failed() tells the difference.
        EXPECT_FALSE(reader.next_line_view(line));
        EXPECT_TRUE(reader.failed());
    }
}

}  // namespace
}  // namespace common
