// SPDX-License-Identifier: MIT
// What the divaviv tests share: the console's fixed lines, the standard
// station line and its result from JO40HD, the counter's text, and a dense
// list for the map.
#pragma once

#include "test_doubles.h"

#include <cstdint>
#include <string>

namespace testing_support {

inline const std::string banner = "Konvertierung VUR-Datenbank V1.0\r\n";
inline const std::string jo40hd_line = "Eigener Locator: JO40HD = 50.15N 8.62O\r\n";
inline const std::string header_error = "Error: 'My QTH : ......' in VUR.DAT nicht auswertbar\r\n";
inline const std::string final_message = "\r\nKonvertierung beendet\r\n";

// Germany from JO40HD: 136 km at 45 degrees.
inline const std::string good_line = "DL:Germany:14:51.0:10.0:28\r\n";
inline const std::string good_result = "DL 136 45 14 28 Germany\r\n";

// A list from JO40HD with `records` copies of the standard line.
inline std::string station_list(int records)
{
    std::string list = "My QTH : JO40HD\r\n";
    for (int i = 0; i < records; ++i)
        list += good_line;
    return list;
}

// The counter's text from `first` to `last`, each count ended by a CR.
inline std::string counts(unsigned first, unsigned last)
{
    std::string text;
    for (unsigned i = first; i <= last; ++i)
        text += "Zeilen: " + std::to_string(i % 65536) + "\r";
    return text;
}

// A list of stations crowded round Europe, from a fixed seed.
inline std::string dense_list(int count, std::uint64_t seed)
{
    random_bits random(seed);
    std::string list = "My QTH : JO62QM\r\n";
    for (int i = 0; i < count; ++i) {
        std::string tag;
        tag += static_cast<char>('A' + random.below(26));
        tag += static_cast<char>('0' + random.below(10));
        tag += static_cast<char>('A' + random.below(26));
        if (i % 5 == 0) {
            tag += '/';
            tag += std::to_string(random.below(100));
        }
        list += tag + ":N:1:" + std::to_string(random.below(3000) / 100.0 + 35) + ":" +
                std::to_string(random.below(5000) / 100.0 - 10) + ":2\r\n";
    }
    return list;
}

}  // namespace testing_support
