// SPDX-License-Identifier: MIT
// Any six bytes mapped onto a valid six-character locator, so that a fuzz
// target uses every input as an own position.
#pragma once

#include "fuzz_check.h"
#include "geometry.h"

#include <cstdint>
#include <string_view>

inline divaviv::locator_position fuzz_own_position(const std::uint8_t* six_bytes)
{
    const char first[] = "ABCDEFGHIJKLMNOPQR", sub[] = "ABCDEFGHIJKLMNOPQRSTUVWX";
    const char locator[6] = {first[six_bytes[0] % 18], first[six_bytes[1] % 18],
                             static_cast<char>('0' + six_bytes[2] % 10), static_cast<char>('0' + six_bytes[3] % 10),
                             sub[six_bytes[4] % 24], sub[six_bytes[5] % 24]};
    divaviv::locator_position own;
    FUZZ_CHECK(divaviv::parse_locator(std::string_view(locator, 6), own));
    return own;
}
