// SPDX-License-Identifier: MIT
#include "map_locale.h"

#include <string_view>

namespace divaviv {

// The loop returns at the first usable value, so LC_ALL "de_DE" gives German even when LANG is
// "en_US".
map_language map_language_of(const char* lc_all, const char* lc_messages, const char* lang)
{
    for (const char* value : {lc_all, lc_messages, lang})
        if (value != nullptr && *value != '\0')
            return std::string_view(value).starts_with("en") ? map_language::english : map_language::german;
    return map_language::german;
}

}  // namespace divaviv
