// SPDX-License-Identifier: MIT
// The write floor of a first repair: one positioned 6-byte write per message
// at its length field, nothing else. The offsets are found beforehand and the
// bytes written are those already there, so the file does not change.
// Prints the seconds the writes took.
//
//   write_floor MAIL_FILE
#include "file_descriptor.h"
#include "length_repair.h"
#include "text_reader.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: write_floor MAIL_FILE\n", stderr);
        return 2;
    }
    common::file_descriptor file = common::open_file(argv[1], common::open_mode::read_write_regular);
    if (!file.is_open()) {
        std::perror(argv[1]);
        return 1;
    }
    struct field {
        std::int64_t offset;
        char bytes[sizefix::field_width];
    };
    std::vector<field> fields;
    {
        common::fd_source source(file.get());
        common::text_reader reader(source);
        sizefix::mail_scanner scanner(reader);
        sizefix::mail_message message;
        while (scanner.next(message))
            if (message.field_fits) {
                field f{message.start + sizefix::field_offset, {}};
                std::memcpy(f.bytes, message.stored_field().data(), sizeof f.bytes);
                fields.push_back(f);
            }
    }
    auto start = std::chrono::steady_clock::now();
    for (const field& f : fields)
        if (!common::write_at(file.get(), f.offset, f.bytes, sizeof f.bytes)) {
            std::perror("write");
            return 1;
        }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.6f\n", seconds);
    std::fprintf(stderr, "%zu fields\n", fields.size());
    return 0;
}
