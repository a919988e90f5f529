// SPDX-License-Identifier: MIT
// The map's language from the locale's variables, as the C library would
// choose between them, whether or not the locale named is installed.
#include "map_locale.h"

#include <gtest/gtest.h>

namespace divaviv {
namespace {

TEST(MapLocale, SpeaksEnglishWhenTheFirstLocaleVariableSetNamesEnglish)
{
    constexpr map_language en = map_language::english, de = map_language::german;
    const struct {
        const char *lc_all, *lc_messages, *lang;
        map_language expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, de},
        {"", "", "", de},
        {nullptr, nullptr, "en_US.UTF-8", en},
        {nullptr, nullptr, "en", en},
        {nullptr, nullptr, "en_IE@euro", en},
        {nullptr, nullptr, "de_DE.UTF-8", de},
        {nullptr, nullptr, "C", de},
        {nullptr, nullptr, "C.UTF-8", de},
        {nullptr, nullptr, "POSIX", de},
        {nullptr, nullptr, "fr_CA.UTF-8", de},
        {nullptr, nullptr, "EN_US", de},  // locale names are case-sensitive
        {nullptr, "de_AT.UTF-8", "en_US.UTF-8", de},  // LC_MESSAGES before LANG
        {nullptr, "en_GB.UTF-8", "de_DE.UTF-8", en},
        {"de_CH.UTF-8", "en_GB.UTF-8", "en_US.UTF-8", de},  // LC_ALL before both
        {"en_AU.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", en},
        {"", "en_GB.UTF-8", "de_DE.UTF-8", en},  // an empty one is unset
        {"", "", "en_US.UTF-8", en},
        {"", "C", "en_US.UTF-8", de},
        {"C", nullptr, "en_US.UTF-8", de},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "(unset)") + " " + (c.lc_messages ? c.lc_messages : "(unset)") +
                     " " + (c.lang ? c.lang : "(unset)"));
        EXPECT_EQ(map_language_of(c.lc_all, c.lc_messages, c.lang), c.expected);
    }
}

}  // namespace
}  // namespace divaviv
