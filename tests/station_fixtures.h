// SPDX-License-Identifier: MIT
// What the divaviv tests share: the console's fixed lines, the standard
// station line and its result from JO40HD, the counter's text, and station
// lists for the map.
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

// Eight stations round the world, for maps.
inline const std::string world_stations = "VK:Sydney:30:-33.9:151.2:59\r\n"
                                          "K:New York:5:40.7:-74.0:8\r\n"
                                          "PY:Rio:11:-22.9:-43.2:15\r\n"
                                          "ZS:Cape Town:38:-33.9:18.4:57\r\n"
                                          "JA:Tokyo:25:35.7:139.7:45\r\n"
                                          "KL:Anchorage:1:61.2:-149.9:1\r\n"
                                          "5Z:Nairobi:37:-1.3:36.8:48\r\n"
                                          "VE:Vancouver:3:49.3:-123.1:2\r\n";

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
