// SPDX-License-Identifier: MIT
// The replaced file: whole or not at all.
#include "file_descriptor.h"
#include "program_runner.h"
#include "replacement_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

using testing_support::names_in;
using testing_support::read_file;
using testing_support::write_file;
namespace fs = std::filesystem;

TEST(ReplacementFile, ReplacesTheTargetOnlyOnCommitAndLeavesNoTemporary)
{
    testing_support::scratch_directory dir;
    const fs::path target = dir / "map.svg";
    write_file(target, "old");
    {
        common::replacement_file file(target.string().c_str());
        ASSERT_TRUE(file.is_open());
        common::fd_sink sink(file.get());
        ASSERT_TRUE(sink.write("half", 4));
        EXPECT_EQ(names_in(dir.path()).size(), 2u);  // the temporary beside the target
    }  // not committed
    EXPECT_EQ(read_file(target), "old");
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"map.svg"});
    {
        common::replacement_file file(target.string().c_str());
        common::fd_sink sink(file.get());
        ASSERT_TRUE(sink.write("new", 3));
        EXPECT_TRUE(file.commit());
    }
    EXPECT_EQ(read_file(target), "new");
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"map.svg"});
    // A device or a directory in the target's place is not replaced.
    for (const std::string& other : {std::string("/dev/null"), dir.path().string()})
        EXPECT_FALSE(common::replacement_file(other.c_str()).is_open()) << other;
}

}  // namespace
