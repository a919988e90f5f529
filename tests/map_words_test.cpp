// SPDX-License-Identifier: MIT
// The map's words: every row in both languages, with the same values.
#include "map_words.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace divaviv {
namespace {

// Counts the "{}" pairs in a text, the places that map_words fills with values.
std::size_t values_in(std::string_view text)
{
    std::size_t count = 0;
    // The search resumes two characters on, past the pair just found, so "Ringe alle {}" gives 1
    // and a text without a pair gives 0.
    for (std::size_t at = text.find("{}"); at != std::string_view::npos; at = text.find("{}", at + 2))
        ++count;
    return count;
}

TEST(MapWords, HasEveryWordInBothLanguagesWithTheSameValues)
{
    // The cast back to map_word relies on the words being numbered from 0 without gaps, with
    // count_of_words last.
    for (std::size_t i = 0; i < static_cast<std::size_t>(map_word::count_of_words); ++i) {
        const auto word = static_cast<map_word>(i);
        const std::string_view german = map_words(map_language::german, word);
        const std::string_view english = map_words(map_language::english, word);
        SCOPED_TRACE(std::string(german));
        EXPECT_FALSE(german.empty());
        EXPECT_FALSE(english.empty());
        EXPECT_EQ(values_in(german), values_in(english));
    }
}

TEST(MapWords, FillsTheValuesInOrder)
{
    EXPECT_EQ(map_words(map_language::english, map_word::list_more, {"12", "3400 km"}), "and 12 more from 3400 km");
    EXPECT_EQ(map_words(map_language::german, map_word::list_more, {"12", "3400 km"}), "und 12 weitere ab 3400 km");
    EXPECT_EQ(map_words(map_language::german, map_word::rings_every, {}), "Ringe alle {}");
    // A value with no "{}" to take it is dropped, while the row above keeps its "{}" when no value
    // comes.
    EXPECT_EQ(map_words(map_language::german, map_word::land_source, {"x"}), "Land: Natural Earth");
}

}  // namespace
}  // namespace divaviv
