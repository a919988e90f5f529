// SPDX-License-Identifier: MIT
#include "file_descriptor.h"

#include <gtest/gtest.h>

#include <string>

namespace common {
namespace {

// Tries every non-zero byte value as a separator, to pin down that the directory part includes its
// last separator and has length zero without one.
TEST(DirectoryPart, EndsAtTheLastSeparator)
{
    // '/' everywhere; on Windows a backslash and a drive's ':' too.
    const std::string separators = WINDOWS_PATHS ? "/\\:" : "/";
    for (int c = 1; c < 256; ++c) {
        const std::string name(1, static_cast<char>(c));
        SCOPED_TRACE(c);
        std::size_t expected = separators.find(static_cast<char>(c)) != std::string::npos ? 4 : 0;
        EXPECT_EQ(common::directory_part_length("a" + name + "b" + name + "*.mai"), expected);
    }
    EXPECT_EQ(common::directory_part_length(""), 0u);
    EXPECT_EQ(common::directory_part_length("/"), 1u);
    // "mail/" is 5 characters; where the backslash also separates, "mail/box\" makes 9.
    EXPECT_EQ(common::directory_part_length("mail/box\\a.mai"), WINDOWS_PATHS ? 9u : 5u);
}

}  // namespace
}  // namespace common
