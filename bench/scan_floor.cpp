// SPDX-License-Identifier: MIT
// The scan floor of a check: what any checker of a mail file must do at the
// least, read every byte once into a page-aligned buffer as large as the
// text reader's and find each SOH while counting the carriage returns before
// it (a length is the distance between two SOHs less those CRs), in one pass
// of the byte scan the text reader uses; no lines, headers or fields. Prints
// what it found on standard error; the caller times the whole process, as it
// times sizefix.
//
//   scan_floor MAIL_FILE
#include "byte_scan.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: scan_floor MAIL_FILE\n", stderr);
        return 2;
    }
    int file = ::open(argv[1], O_RDONLY);
    if (file < 0) {
        std::perror(argv[1]);
        return 1;
    }
    constexpr std::size_t size = 128 * 1024;
    char* buffer = static_cast<char*>(std::aligned_alloc(4096, size));
    long long messages = 0, carriage_returns = 0;
    for (;;) {
        ssize_t got = ::read(file, buffer, size);
        if (got < 0) {
            std::perror("read");
            return 1;
        }
        if (got == 0)
            break;
        const char* end = buffer + got;
        for (const char* at = buffer; at < end;) {
            // A Ctrl-Z stops the scan as it stops the reader; the floor reads on.
            const common::scan_result found = common::scan_to(at, end, '\x01');
            carriage_returns += static_cast<long long>(found.carriage_returns);
            messages += found.stop < end && *found.stop == '\x01';
            at = found.stop + (found.stop < end);
        }
    }
    std::fprintf(stderr, "%lld messages, %lld carriage returns\n", messages, carriage_returns);
    std::free(buffer);
    return 0;
}
