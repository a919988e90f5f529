// SPDX-License-Identifier: MIT
#include "file_descriptor.h"

#include <gtest/gtest.h>

#include <string>

namespace common {
namespace {

TEST(DirectoryPart, EndsAtTheLastSeparator)
{
    // Whatever this platform's separators are, the part ends after the last one.
    for (int c = 1; c < 256; ++c) {
        const std::string name(1, static_cast<char>(c));
        SCOPED_TRACE(c);
        std::size_t expected = common::is_path_separator(static_cast<char>(c)) ? 4 : 0;
        EXPECT_EQ(common::directory_part_length("a" + name + "b" + name + "*.mai"), expected);
    }
    EXPECT_TRUE(common::is_path_separator('/'));
    EXPECT_EQ(common::directory_part_length(""), 0u);
}

}  // namespace
}  // namespace common
