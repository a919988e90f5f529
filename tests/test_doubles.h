// Stand-ins shared by the tests and the fuzz targets: a deterministic
// random source, a byte source that hands out small pieces (and can fail),
// and a field sink that writes into a file image in memory.
#pragma once

#include "byte_stream.h"
#include "mail_repair.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace testing_support {

// xorshift64: the same numbers on every machine for the same seed.
class random_bits {
public:
    explicit random_bits(std::uint64_t seed) : state_(seed * 2654435761u + 1) {}
    std::uint64_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }

private:
    std::uint64_t state_;
};

// Reads of at most `piece` bytes, so buffer boundaries fall everywhere; from
// offset `fail_at` on every read fails.
class piecewise_source final : public dos::byte_source {
public:
    piecewise_source(std::string_view bytes, std::size_t piece, std::size_t fail_at = SIZE_MAX)
        : bytes_(bytes), piece_(piece), fail_at_(fail_at)
    {
    }
    std::ptrdiff_t read(char* buffer, std::size_t size) override
    {
        if (position_ >= fail_at_)
            return -1;
        std::size_t n = std::min({size, piece_, fail_at_ - position_, bytes_.size() - position_});
        bytes_.copy(buffer, n, position_);
        position_ += n;
        return static_cast<std::ptrdiff_t>(n);
    }

private:
    std::string_view bytes_;
    std::size_t piece_, fail_at_, position_ = 0;
};

// Applies field writes to a file image; write number `fail_on_write` (from
// 1) fails instead, and so does a write outside the image.
class image_fields final : public sizefix::field_sink {
public:
    explicit image_fields(std::string& image, int fail_on_write = 0)
        : image_(image), fail_on_write_(fail_on_write)
    {
    }
    bool write_field(std::int64_t offset, const char* digits, std::size_t size) override
    {
        ++writes;
        if (writes == fail_on_write_ || offset < 0 || static_cast<std::size_t>(offset) + size > image_.size())
            return false;
        image_.replace(static_cast<std::size_t>(offset), size, digits, size);
        return true;
    }
    int writes = 0;

private:
    std::string& image_;
    int fail_on_write_;
};

// A mail header line of `length` characters (SOH included, line end not)
// with `field` at bytes 35 to 40, padded with 'h'.
inline std::string mail_header(const std::string& field, std::size_t length = 45)
{
    std::string line = "\x01" + std::string(34, 'h') + field;
    line.resize(length, 'h');
    return line;
}

}  // namespace testing_support
