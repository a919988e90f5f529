#include "progress_counter.h"

#include <gtest/gtest.h>

#include <string>

namespace divaviv {
namespace {

std::string counts(unsigned first, unsigned last)
{
    std::string text;
    for (unsigned i = first; i <= last; ++i)
        text += "Zeilen: " + std::to_string(i % 65536) + "\r";
    return text;
}

TEST(ProgressCounter, WritesEveryCountWhenNotATerminal)
{
    dos::memory_sink sink;
    {
        dos::text_writer console(sink);
        progress_counter counter(console, false);
        for (int i = 0; i < 65537; ++i)
            counter.count_line();
        counter.finish();
        EXPECT_EQ(counter.count(), 1);
    }
    EXPECT_EQ(sink.bytes(), counts(1, 65537));
}

TEST(ProgressCounter, OnATerminalShowsTheLastCountAtTheEnd)
{
    dos::memory_sink sink;
    {
        dos::text_writer console(sink);
        progress_counter counter(console, true);
        counter.finish();  // nothing counted: nothing shown
        EXPECT_EQ(sink.bytes(), "");
        for (int i = 0; i < 1000; ++i)
            counter.count_line();
        counter.finish();
        counter.finish();
    }
    // Shown at most every 100 ms, and the last count once more at the end.
    const std::string& shown = sink.bytes();
    ASSERT_GE(shown.size(), std::string("Zeilen: 1000\r").size());
    EXPECT_EQ(shown.substr(shown.size() - 13), "Zeilen: 1000\r");
    EXPECT_LE(shown.size(), 13u * 5);
}

}  // namespace
}  // namespace divaviv
