// Reading a file through memory mappings, window by window, without copying
// it. Memory stays bounded by the window size whatever the file's size.
//
// A file that another program truncates while it is mapped would kill the
// process with SIGBUS; instead, the missing pages read as zeros and the
// source reports a read error at the end of that window, as read() would
// report an early end.
#pragma once

#include "byte_stream.h"

#include <cstdint>

namespace dos {

class mapped_source final : public byte_source {
public:
    static constexpr std::size_t window_size = 2 * 1024 * 1024;

    // Maps nothing yet; usable() says whether mapping works for this file.
    explicit mapped_source(int fd);
    mapped_source(const mapped_source&) = delete;
    mapped_source& operator=(const mapped_source&) = delete;
    ~mapped_source() override;

    bool usable() const { return usable_; }
    bool lends() const override { return true; }
    std::ptrdiff_t borrow(const char*& data) override;
    std::ptrdiff_t read(char* buffer, std::size_t size) override;

private:
    void unmap();

    int fd_;
    bool usable_ = false;
    std::int64_t offset_ = 0;     // file offset of the next window
    std::int64_t file_size_ = 0;  // as last seen
    void* window_ = nullptr;
    std::size_t window_length_ = 0;
};

}  // namespace dos
