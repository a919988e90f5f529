// SPDX-License-Identifier: MIT
// Writing the DOS way: every line feed as CR LF, a lone carriage return as it is.
#include "text_writer.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <string>

namespace common {
namespace {

class failing_sink final : public byte_sink {
public:
    bool write(const char*, std::size_t) override { return false; }
};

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
    writer.put("abc");
    EXPECT_FALSE(writer.failed());
    writer.put("defgh");
    EXPECT_TRUE(writer.failed());
    EXPECT_FALSE(writer.flush());
}

}  // namespace
}  // namespace common
