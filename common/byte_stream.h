// SPDX-License-Identifier: MIT
// Raw byte sources and sinks that the DOS text reader and writer sit on.
// Files go through these rather than iostreams so that every byte that is
// stored is the byte that was meant, and so that tests and fuzzers can run
// the same code over memory (their memory_source and memory_sink are in
// tests/test_doubles.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace common {

class byte_source {
public:
    virtual ~byte_source() = default;
    // Reads up to `size` bytes; returns the count, 0 at the end, -1 on error.
    // A file found shorter at its end than what was read from it is an error.
    virtual std::ptrdiff_t read(char* buffer, std::size_t size) = 0;
    // Whether the source still holds every byte before offset `end`: another
    // program may shorten a file while it is read.
    virtual bool still_has(std::int64_t end) { return end >= 0; }
};

class byte_sink {
public:
    virtual ~byte_sink() = default;
    // Writes all `size` bytes or reports failure.
    virtual bool write(const char* bytes, std::size_t size) = 0;
};

// The start of another source, read ahead to tell what it holds, handed
// out again before the rest of it.
class replay_source final : public byte_source {
public:
    // Reads up to `ahead` bytes of `rest` at once; `start()` shows them.
    replay_source(byte_source& rest, std::size_t ahead);
    std::string_view start() const { return start_; }
    // Reading ahead met a read error: the start may be cut short.
    bool start_failed() const { return failed_; }
    std::ptrdiff_t read(char* buffer, std::size_t size) override;

private:
    byte_source& rest_;
    std::string start_;
    std::size_t replayed_ = 0;
    bool failed_ = false;  // reading ahead met an error, to be reported in turn
};

}  // namespace common
