// SPDX-License-Identifier: MIT
// A window onto a regular file, mapped shared for reading and writing: a
// store through it is in the file at once, for every program that reads the
// file, and never makes the file longer, as a positioned write past a new
// end would. A look at bytes and a store of others through it have nothing
// but a few instructions between them, where a read and a write have the
// time of a system call.
#pragma once

#include <cstdint>

namespace common {

class file_window {
public:
    explicit file_window(int fd) : fd_(fd) {}
    file_window(const file_window&) = delete;
    file_window& operator=(const file_window&) = delete;
    ~file_window() { unmap(); }

    // Maps the pages that hold bytes [from, to) of the file and those around
    // them, 4 MiB from a multiple of 2 MiB, but none past `file_end`, the
    // file's size as last seen, which `to` must not pass. False when the
    // system refuses, on Windows also when the file is shorter than that now.
    bool reach(std::int64_t from, std::int64_t to, std::int64_t file_end);
    bool holds(std::int64_t from, std::int64_t to) const { return base_ && from >= from_ && to <= to_; }
    // The byte at `offset`, which the window holds.
    char* at(std::int64_t offset) const { return base_ + (offset - from_); }

private:
    // Maps `length` bytes from `offset`, a multiple of 2 MiB; null when refused.
    char* map(std::int64_t offset, std::int64_t length);
    void unmap();

    int fd_;
    char* base_ = nullptr;
    std::int64_t from_ = 0, to_ = 0;
};

// Sets the modification time of the file open as `fd` to now, as a write
// does, where a store through a window may not (Windows); elsewhere the
// system sets it at the first store to each page, and this does nothing.
void mark_modified(int fd);

// Runs `work(context)`, which looks and stores through file windows, and
// tells whether it ran to its end: false when it touched a page the file no
// longer has (another program cut the file after the window was mapped) or
// one that could not be read in; the rest of `work` is then not run, so it
// must hold nothing that needs undoing (no object with a destructor).
bool touch_file_pages(void (*work)(void*), void* context);

}  // namespace common
