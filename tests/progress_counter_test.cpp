// SPDX-License-Identifier: MIT
#include "progress_counter.h"

#include "station_fixtures.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <string>

namespace divaviv {
namespace {

using testing_support::counts;

TEST(ProgressCounter, WritesEveryCountWhenNotATerminal)
{
    common::memory_sink sink;
    {
        common::text_writer console(sink);
        progress_counter counter(console, false);
        for (int i = 0; i < 65537; ++i)
            counter.count_line();
        counter.finish();
    }
    EXPECT_EQ(sink.bytes(), counts(1, 65537));
}

// A clock that moves 1 ms each time it is read.
progress_counter::clock::time_point fake_now()
{
    static progress_counter::clock::time_point now;
    now += std::chrono::milliseconds(1);
    return now;
}

TEST(ProgressCounter, OnATerminalShowsACountEvery100MillisecondsAndTheLastOne)
{
    common::memory_sink sink;
    common::text_writer console(sink);
    progress_counter counter(console, true, fake_now);
    counter.finish();  // nothing counted: nothing shown
    EXPECT_EQ(sink.bytes(), "");

    // The clock is read every 256 lines, so 1 ms passes per 256 lines: 100
    // readings, 25,600 lines, before a count may be shown; the count is
    // flushed as soon as it is shown.
    for (int i = 0; i < 25'599; ++i)
        counter.count_line();
    EXPECT_EQ(sink.bytes(), "");
    counter.count_line();
    EXPECT_EQ(sink.bytes(), "Zeilen: 25600\r");
    for (int i = 0; i < 25'600; ++i)
        counter.count_line();
    EXPECT_EQ(sink.bytes(), "Zeilen: 25600\rZeilen: 51200\r");
    counter.count_line();
    counter.finish();
    counter.finish();
    console.flush();
    EXPECT_EQ(sink.bytes(), "Zeilen: 25600\rZeilen: 51200\rZeilen: 51201\r");
}

}  // namespace
}  // namespace divaviv
