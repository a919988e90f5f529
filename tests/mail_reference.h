// SPDX-License-Identifier: MIT
// A plain, character-at-a-time reading of the mail layout, written apart
// from the program's scanner so that the two can be held against each other
// in property tests and fuzzing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace reference {

struct message {
    std::int64_t start;
    std::int64_t length;
    bool field_fits;
};

struct layout {
    bool mail_file = false;
    std::vector<message> messages;
};

inline layout read_layout(const std::string& file)
{
    layout result;
    std::size_t end = file.find('\x1A');
    if (end == std::string::npos)
        end = file.size();
    std::size_t i = 0;
    while (i < end && file[i] == '\r')
        ++i;
    if (i == end || file[i] != '\x01')
        return result;
    result.mail_file = true;
    while (i < end) {  // i is at an SOH here
        std::size_t start = i;
        std::int64_t length = 0;
        std::size_t header = 0;
        while (i < end && header < 254) {
            char c = file[i++];
            if (c == '\r')
                continue;
            ++length;
            ++header;
            if (c == '\n')
                break;
        }
        while (i < end && file[i] != '\x01') {
            if (file[i] != '\r')
                ++length;
            ++i;
        }
        // The field: bytes 35 to 40 before the message's end, none a CR or
        // a line end, and no line end before them.
        bool fits = start + 40 < i;
        for (std::size_t k = start; fits && k <= start + 40; ++k)
            if (file[k] == '\n' || (k >= start + 35 && file[k] == '\r'))
                fits = false;
        result.messages.push_back({static_cast<std::int64_t>(start), length, fits});
    }
    return result;
}

// The file as a repair must leave it.
inline std::string repaired(const std::string& file)
{
    std::string out = file;
    for (const message& m : read_layout(file).messages)
        if (m.field_fits && m.length <= 999'999) {
            char digits[24];
            std::snprintf(digits, sizeof digits, "%06ld", static_cast<long>(m.length));
            out.replace(static_cast<std::size_t>(m.start) + 35, 6, digits, 6);
        }
    return out;
}

}  // namespace reference
