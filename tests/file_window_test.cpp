// SPDX-License-Identifier: MIT
// Windows mapped onto a real file: a store through one is in the file at
// once and never makes it longer, and a page that another program has cut
// off is touched without harm.
#include "file_descriptor.h"
#include "file_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace common {
namespace {

namespace fs = std::filesystem;

class FileWindow : public ::testing::Test {
protected:
    FileWindow()
        : path_(fs::temp_directory_path() /
                (std::string("file_window_test_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                 "_" + std::to_string(std::random_device{}()) + ".bin"))
    {
        std::ofstream(path_, std::ios::binary) << std::string(size, 'x');
        file_ = open_file(path_.string().c_str(), open_mode::read_write_regular);
    }
    ~FileWindow() override
    {
        file_.close();
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    std::string contents() const
    {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static constexpr std::int64_t size = 3 << 20;  // windows of 4 MiB from multiples of 2 MiB: two of them
    fs::path path_;
    file_descriptor file_;
};

struct store {
    char* at;
    const char* bytes;
    static void run(void* context)
    {
        auto& s = *static_cast<store*>(context);
        std::memcpy(s.at, s.bytes, 6);
    }
};

TEST_F(FileWindow, AStoreIsInTheFileAtOnceAndTheWindowEndsWhereTheFileDid)
{
    ASSERT_TRUE(file_.is_open());
    file_window window(file_.get());
    // Reaching past the size given is refused, whatever the file holds.
    EXPECT_FALSE(window.reach(size - 2, size + 1, size));
    EXPECT_FALSE(window.reach(10, 10, size));
    for (std::int64_t offset : {std::int64_t{0}, std::int64_t{(2 << 20) - 3}, size - 6}) {
        SCOPED_TRACE(offset);
        ASSERT_TRUE(window.reach(offset, offset + 6, size));
        EXPECT_TRUE(window.holds(offset, offset + 6));
        EXPECT_FALSE(window.holds(offset, size + 1));
        store s{window.at(offset), "123456"};
        EXPECT_TRUE(touch_file_pages(&store::run, &s));
        std::string expected(size, 'x');
        expected.replace(static_cast<std::size_t>(offset), 6, "123456");
        EXPECT_TRUE(contents() == expected);
        // Written back as it was for the next offset.
        store back{window.at(offset), "xxxxxx"};
        EXPECT_TRUE(touch_file_pages(&store::run, &back));
    }
}

// Another program cuts the file while a window onto its end is mapped: where
// the system lets it (POSIX), the touch past the new end does not reach its
// end and the file stays as cut; where it refuses (Windows, while a view is
// mapped), the store is made in the file as it is.
TEST_F(FileWindow, APageCutOffIsTouchedWithoutHarm)
{
    ASSERT_TRUE(file_.is_open());
    file_window window(file_.get());
    const std::int64_t far = (2 << 20) + 4096;
    ASSERT_TRUE(window.reach(far, far + 6, size));
    std::error_code refused;
    fs::resize_file(path_, 4096, refused);
    store s{window.at(far), "123456"};
    const bool touched = touch_file_pages(&store::run, &s);
    if (!refused) {
        EXPECT_FALSE(touched);
        EXPECT_EQ(contents(), std::string(4096, 'x'));
    } else {
        EXPECT_TRUE(touched);
        EXPECT_EQ(contents().substr(static_cast<std::size_t>(far), 6), "123456");
        EXPECT_EQ(contents().size(), static_cast<std::size_t>(size));
    }
}

}  // namespace
}  // namespace common
