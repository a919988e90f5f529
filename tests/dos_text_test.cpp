/*
 * Feeds short byte strings through the reader, the writer and the CR-counting scans and compares
 * the results with values worked out by hand or by the plain loop. Input reaches text_reader
 * through a byte_source, output leaves text_writer through a byte_sink, so the doubles here can
 * cut data into pieces or fail on demand. Reader and writer cases are repeated with tiny buffers,
 * because a CR LF pair or a line split between two fills must give the same result as one held
 * whole.
 */
#include "byte_scan.h"
#include "text_reader.h"
#include "text_writer.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dos {
namespace {

using testing_support::piecewise_source;

// The first read hands over the given bytes, each later one fails with -1. What does not fit into
// the first read's buffer is lost, so the text must be no longer than the reader's buffer.
class failing_source final : public byte_source {
public:
    explicit failing_source(std::string first) : first_(std::move(first)) {}
    std::ptrdiff_t read(char* buffer, std::size_t size) override
    {
        if (done_)
            return -1;
        done_ = true;
        std::size_t n = first_.copy(buffer, size);
        return static_cast<std::ptrdiff_t>(n);
    }

private:
    std::string first_;
    bool done_ = false;
};

// Collects lines until read_line returns false. A line longer than limit arrives as several
// entries.
std::vector<std::string> all_lines(const std::string& bytes, std::size_t limit, std::size_t step,
                                   std::size_t buffer)
{
    piecewise_source source(bytes, step);
    text_reader reader(source, buffer);
    std::vector<std::string> lines;
    std::string line;
    while (reader.read_line(line, limit))
        lines.push_back(line);
    return lines;
}

struct line_case {
    const char* name;
    std::string bytes;
    std::size_t limit;
    std::vector<std::string> lines;
};

TEST(TextReader, ReadsLinesTheDosWay)
{
    const std::size_t unlimited = text_reader::no_limit;
    // The limit counts kept characters: with 4, "0123456789" gives pieces of 4, 4 and 2. A line
    // feed right after a full piece belongs to it, so "0123\r\nab" yields no empty line between.
    // Literals are split after \x1A because a following e or a would be read as another hex digit;
    // the NUL case passes its length, or the string would end at the NUL.
    const line_case cases[] = {
        {"crlf", "ab\r\ncd\r\n", unlimited, {"ab", "cd"}},
        {"lone lf", "ab\ncd", unlimited, {"ab", "cd"}},
        {"cr anywhere", "a\rb\r\r\nc\rd", unlimited, {"ab", "cd"}},
        {"lone cr joins", "ab\rcd\r", unlimited, {"abcd"}},
        {"empty lines", "\r\n\n\r\nx", unlimited, {"", "", "", "x"}},
        {"ctrl-z ends", "ab\r\ncd\x1A" "ef\r\n", unlimited, {"ab", "cd"}},
        {"ctrl-z first", "\x1A" "ab", unlimited, {}},
        {"nothing", "", unlimited, {}},
        {"only cr", "\r\r\r", unlimited, {}},
        {"limit splits", "0123456789\r\n", 4, {"0123", "4567", "89"}},
        {"limit at lf", "0123\r\nab", 4, {"0123", "ab"}},
        {"nul kept", std::string("a\0b\n", 4), unlimited, {std::string("a\0b", 3)}},
    };
    for (const auto& c : cases) {
        for (std::size_t step : {1, 2, 3, 1000})
            for (std::size_t buffer : {1, 2, 5, 4096}) {
                SCOPED_TRACE(std::string(c.name) + " step " + std::to_string(step) + " buffer " +
                             std::to_string(buffer));
                EXPECT_EQ(all_lines(c.bytes, c.limit, step, buffer), c.lines);
            }
    }
}

TEST(TextReader, ReportsStoredOffsets)
{
    // Stored positions: CRs at 0, 1 and 5, \x01 at 2, a and b at 3 and 4, the line feed at 6, c
    // and d at 7 and 8, Ctrl-Z at 9. The skip finds no second \x01, so it counts c and d and stops
    // at the Ctrl-Z, where further reads stay.
    piecewise_source source("\r\r\x01" "ab\r\ncd\x1A" "zz", 3);
    text_reader reader(source, 4);
    EXPECT_EQ(reader.offset(), 2);  // carriage returns are passed over
    EXPECT_EQ(reader.get(), 0x01);
    EXPECT_EQ(reader.offset(), 3);
    EXPECT_EQ(reader.get(), 'a');
    EXPECT_EQ(reader.get(), 'b');
    EXPECT_EQ(reader.offset(), 6);  // the line feed after the CR
    EXPECT_EQ(reader.get(), '\n');
    EXPECT_EQ(reader.peek(), 'c');
    EXPECT_EQ(reader.skip_until('\x01'), 2);
    EXPECT_EQ(reader.offset(), 9);  // the Ctrl-Z
    EXPECT_EQ(reader.get(), text_reader::end_of_data);
    EXPECT_EQ(reader.get(), text_reader::end_of_data);
    EXPECT_EQ(reader.offset(), 9);
    EXPECT_FALSE(reader.read_error());
}

TEST(TextReader, SkipUntilCountsAllButCarriageReturns)
{
    // The \x01 stands at byte 22; the three CRs before it are not counted, which leaves 19. The
    // NUL is added as a char, since inside a literal it would cut the text short.
    std::string body = std::string("line one\r\nline") + '\0' + "two\r\n\r\n\x01next";
    for (std::size_t step : {1, 7, 1000}) {
        piecewise_source source(body, step);
        text_reader reader(source, 5);
        EXPECT_EQ(reader.skip_until('\x01'), 19);
        EXPECT_EQ(reader.offset(), 22);
        EXPECT_EQ(reader.get(), 0x01);
        EXPECT_EQ(reader.skip_until('\x01'), 4);
        EXPECT_EQ(reader.get(), text_reader::end_of_data);
    }
}

TEST(TextReader, AReadErrorEndsTheData)
{
    failing_source source("abc");
    text_reader reader(source, 16);
    std::string line;
    // Text read before the error still comes out as a line; only the next call returns false. A
    // caller must therefore ask read_error() to tell a failure from a normal end.
    EXPECT_TRUE(reader.read_line(line));
    EXPECT_EQ(line, "abc");
    EXPECT_TRUE(reader.read_error());
    EXPECT_FALSE(reader.read_line(line));
}

class failing_sink final : public byte_sink {
public:
    bool write(const char*, std::size_t) override { return false; }
};

// Each line feed grows to two bytes, so the small buffers make the pair straddle a flush. The
// expected 23 bytes are 10 for the first put, 3 each for a and b with their line ends, 2 for each
// of the two empty lines, and 3 for x, NUL, y.
TEST(TextWriter, WritesLineFeedsAsCrLfAndLoneCarriageReturnsAsTheyAre)
{
    for (std::size_t buffer : {1, 2, 3, 64}) {
        memory_sink sink;
        {
            text_writer writer(sink, buffer);
            writer.put("Zeilen: 1\r");
            writer.put("a\nb\n\n");
            writer.put('\n');
            writer.put(std::string_view("x\0y", 3));
            EXPECT_TRUE(writer.flush());
        }
        EXPECT_EQ(sink.bytes(), std::string("Zeilen: 1\ra\r\nb\r\n\r\n\r\nx\0y", 23));
    }
}

TEST(TextWriter, RemembersAFailedWrite)
{
    failing_sink sink;
    text_writer writer(sink, 4);
    // Three bytes fit into the buffer of four, so the sink has not been asked yet; the next five
    // overflow it and bring the failure to light.
    writer.put("abc");
    EXPECT_FALSE(writer.failed());
    writer.put("defgh");
    EXPECT_TRUE(writer.failed());
    EXPECT_FALSE(writer.flush());
}


// Every vector version finds the same stop and the same count of CRs as the
// plain loop, wherever the stop lies relative to the vector blocks.
TEST(ScanTo, EveryVersionAgreesWithThePlainLoop)
{
    testing_support::random_bits random(99);
    auto next = [&random] { return random.next(); };
    const char alphabet[] = {'a', '\r', '\n', '\x01', '\x1A', '\0', '\xff', ' '};
    std::string buffer(1200, 'x');
    for (int round = 0; round < 3000; ++round) {
        unsigned density = 1 + next() % 200;  // from stops everywhere to almost none
        // A third of the filler is CRs, so the counts differ from round to round even when stops
        // are rare.
        for (char& c : buffer)
            c = next() % density == 0 ? alphabet[next() % sizeof alphabet] : (next() % 3 ? 'x' : '\r');
        // Starts 0 to 63 cover every alignment to a 16 or 32 byte block. The end stays below the
        // buffer's size and may equal the start, which tests the empty range.
        std::size_t begin = next() % 64, end = begin + next() % (buffer.size() - begin);
        char stop = next() % 2 ? '\n' : '\x01';
        scan_result expected = detail::scan_scalar(buffer.data() + begin, buffer.data() + end, stop);
        scan_result sse2 = detail::scan_sse2(buffer.data() + begin, buffer.data() + end, stop);
        ASSERT_EQ(sse2.stop, expected.stop);
        ASSERT_EQ(sse2.carriage_returns, expected.carriage_returns);
        // On a processor without AVX2 the call would die of an illegal instruction.
        if (detail::have_avx2()) {
            scan_result avx2 = detail::scan_avx2(buffer.data() + begin, buffer.data() + end, stop);
            ASSERT_EQ(avx2.stop, expected.stop);
            ASSERT_EQ(avx2.carriage_returns, expected.carriage_returns);
        }
    }
}

TEST(ScanTo, CountsLongRunsOfCarriageReturnsWithoutWrapping)
{
    // In blocks of 16 bytes this is 2,500 CRs for each byte position, far beyond the 255 an 8-bit
    // counter can hold.
    std::string run(40000, '\r');
    run += '\n';
    for (auto scan : {detail::scan_scalar, detail::scan_sse2, scan_to}) {
        scan_result result = scan(run.data(), run.data() + run.size(), '\n');
        EXPECT_EQ(result.stop, run.data() + 40000);
        EXPECT_EQ(result.carriage_returns, 40000u);
    }
}

}  // namespace
}  // namespace dos
