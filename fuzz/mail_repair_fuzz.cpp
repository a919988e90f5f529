// The repair over an in-memory file image, read in small pieces: only length
// fields change, each to the length a plain recount gives, and a second
// repair writes nothing.
#include "fuzz_check.h"
#include "mail_reference.h"
#include "mail_repair.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

class piecewise_source final : public dos::byte_source {
public:
    piecewise_source(std::string_view bytes, std::size_t piece) : bytes_(bytes), piece_(piece) {}
    std::ptrdiff_t read(char* buffer, std::size_t size) override
    {
        std::size_t n = std::min({size, piece_, bytes_.size() - position_});
        bytes_.copy(buffer, n, position_);
        position_ += n;
        return static_cast<std::ptrdiff_t>(n);
    }

private:
    std::string_view bytes_;
    std::size_t piece_, position_ = 0;
};

class image_fields final : public sizefix::field_sink {
public:
    explicit image_fields(std::string& image) : image_(image) {}
    bool write_field(std::int64_t offset, const char* digits, std::size_t size) override
    {
        FUZZ_CHECK(offset >= 0 && static_cast<std::size_t>(offset) + size <= image_.size());
        image_.replace(static_cast<std::size_t>(offset), size, digits, size);
        ++writes;
        return true;
    }
    int writes = 0;

private:
    std::string& image_;
};

int repair(std::string& image, std::size_t piece)
{
    std::string input = image;
    piecewise_source source(input, piece);
    image_fields fields(image);
    dos::memory_sink console_bytes;
    dos::text_writer console(console_bytes);
    sizefix::repair_outcome outcome = sizefix::repair_mail_data("F", source, fields, console);
    FUZZ_CHECK(outcome != sizefix::repair_outcome::read_error);
    FUZZ_CHECK(outcome != sizefix::repair_outcome::write_error);
    return fields.writes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::size_t piece = 1 + data[0] % 97;
    std::string image(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string expected = reference::repaired(image);
    repair(image, piece);
    FUZZ_CHECK(image == expected);
    FUZZ_CHECK(repair(image, piece) == 0);
    FUZZ_CHECK(image == expected);
    return 0;
}
