/*
 * Writes scratch files, maps each through a descriptor and borrows windows until the source stops.
 * A positive count is the bytes lent through the pointer, 0 the end and -1 an error. The
 * descriptor is opened first and outlives the source made from it.
 */
#include "file_descriptor.h"
#include "mapped_file.h"
#include "program_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace dos {
namespace {

TEST(MappedSource, LendsTheWholeFileWindowByWindow)
{
    testing_support::scratch_directory dir;
    std::string bytes;
    // Two whole windows and a shorter third, so the last loan is a partial one.
    for (std::size_t i = 0; i < mapped_source::window_size * 2 + 12345; ++i)
        bytes += static_cast<char>('a' + i % 26);
    testing_support::write_file(dir / "f", bytes);
    file_descriptor fd = open_file((dir / "f").c_str(), open_mode::read);
    mapped_source source(fd.get());
    ASSERT_TRUE(source.usable());
    std::string seen;
    const char* data;
    for (std::ptrdiff_t n; (n = source.borrow(data)) > 0;)
        seen.append(data, static_cast<std::size_t>(n));
    EXPECT_EQ(seen, bytes);
}

TEST(MappedSource, AFileTruncatedWhileMappedReadsAsAnError)
{
    testing_support::scratch_directory dir;
    std::string bytes(mapped_source::window_size * 2, 'x');
    testing_support::write_file(dir / "f", bytes);
    file_descriptor fd = open_file((dir / "f").c_str(), open_mode::read);
    mapped_source source(fd.get());
    ASSERT_TRUE(source.usable());
    const char* data;
    std::ptrdiff_t n = source.borrow(data);
    ASSERT_EQ(n, static_cast<std::ptrdiff_t>(mapped_source::window_size));
    // The first window is already lent when the file shrinks to 100 bytes.
    ASSERT_EQ(::truncate((dir / "f").c_str(), 100), 0);
    // Past the new end the pages are gone; reading them must not kill us.
    volatile char sum = 0;
    // One read in each 4096 bytes touches every page of the window; volatile keeps the compiler
    // from dropping the reads.
    for (std::ptrdiff_t i = 0; i < n; i += 4096)
        sum = static_cast<char>(sum + data[i]);
    EXPECT_EQ(data[0], 'x');
    // Byte 0 lies within the 100 kept and is still 'x'; the window's last byte now reads as zero,
    // and only the next borrow reports the loss.
    EXPECT_EQ(data[n - 1], '\0');
    EXPECT_EQ(source.borrow(data), -1);
}

TEST(MappedSource, AnEmptyFileEndsAtOnce)
{
    testing_support::scratch_directory dir;
    testing_support::write_file(dir / "f", "");
    file_descriptor fd = open_file((dir / "f").c_str(), open_mode::read);
    mapped_source source(fd.get());
    ASSERT_TRUE(source.usable());
    const char* data;
    EXPECT_EQ(source.borrow(data), 0);
}

}  // namespace
}  // namespace dos
