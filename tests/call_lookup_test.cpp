// SPDX-License-Identifier: MIT
// Calls placed by the country file's aliases, each rule and its edge, on
// the small country file of tests/data/country.
#include "call_lookup.h"
#include "import_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace divaviv {
namespace {

const country_table& fixture_table() { return testing_support::fixture_countries(); }

TEST(CallLookup, PlacesCallsByTheRulesInTheirOrder)
{
    struct lookup_case {
        const char* call;
        const char* tag;  // nullptr: no entity
        int cq, itu;
    };
    const lookup_case cases[] = {
        // 3: the longest prefix, a prefix inside a longer one.
        {"DL1ABC", "DL", 14, 28},
        {"VK2ABC", "VK", 30, 55},
        {"VK9NA", "VK9N", 32, 60},
        {"VK9XX", "VK", 30, 55},
        {"VK6ABC", "VK", 29, 58},  // the alias's zones
        {"IT9ABC", "*IT9", 15, 28},
        {"I2ABC", "I", 15, 28},
        {"dl1abc", "DL", 14, 28},
        {" ja1abc ", "JA", 25, 45},
        // 1: an exact call wins, '/' parts and all, and gives its zones.
        {"9M6/LA6VM", "1S", 26, 50},
        {"9m6/la6vm", "1S", 26, 50},
        {"9M6/LA6XX", "9M6", 28, 54},
        {"IT9/DL1ABC", "I", 15, 28},
        {"IT9/DL2ABC", "*IT9", 15, 28},
        {"W1AW", "K", 5, 8},
        {"DX0P", "1S", 26, 50},
        {"DX0Q", "DU", 27, 50},
        // 2: what a suffix says how is dropped; an exact call without it.
        {"DX0P/P", "1S", 26, 50},
        {"DX0P/QRP", "1S", 26, 50},
        {"DL1ABC/P", "DL", 14, 28},
        {"DL1ABC/M", "DL", 14, 28},
        {"DL1ABC/A", "DL", 14, 28},
        {"DL1ABC/QRPP", "DL", 14, 28},
        {"DL1ABC/LH", "DL", 14, 28},
        {"DL1ABC/P/QRP", "DL", 14, 28},
        {"DL1ABC//P", "DL", 14, 28},
        // At sea or in the air: no entity, unless the part comes first.
        {"DL1ABC/MM", nullptr, 0, 0},
        {"DL1ABC/AM", nullptr, 0, 0},
        {"EA8/DL1ABC/MM", nullptr, 0, 0},
        {"MM/DL1ABC", "GM", 14, 27},
        // A digit moves the call to another call area, exact call included.
        {"W1AW/6", "K", 3, 6},
        {"W6AW/1", "K", 5, 8},
        {"W1AW/4", "K", 5, 8},
        {"W1AW/6/P", "K", 3, 6},
        {"JA/1", "JA", 25, 45},  // no digit to replace: the part as it is
        // The call's last digit is its area, not the first.
        {"9A1AA/2", "9A", 15, 28},
        {"4X1AB/6", "4X", 20, 39},
        {"4Z4ABC/0", "4X", 20, 39},
        // Two parts: the shorter is the prefix, the first where both are as long.
        {"EA8/DL1ABC", "EA8", 33, 36},
        {"DL1ABC/EA8", "EA8", 33, 36},
        {"dl1abc/ea8/p", "EA8", 33, 36},
        {"EA8/DL1", "EA8", 33, 36},
        {"DL1/EA8", "DL", 14, 28},
        {"VK9N/DL1ABC", "VK9N", 32, 60},
        {"DL1ABC/VK6", "VK", 29, 58},
        // No entity.
        {"XZ9ZZ", nullptr, 0, 0},
        {"DL1ABC/XZ", nullptr, 0, 0},
        {"EA8/DL1ABC/VK", nullptr, 0, 0},
        {"", nullptr, 0, 0},
        {"/", nullptr, 0, 0},
    };
    for (const lookup_case& c : cases) {
        SCOPED_TRACE(c.call);
        std::optional<call_entity> found = find_call_entity(fixture_table(), c.call);
        if (!c.tag) {
            EXPECT_FALSE(found.has_value());
            continue;
        }
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(fixture_table().entities[found->entity].tag, c.tag);
        EXPECT_EQ(found->cq_zone, c.cq);
        EXPECT_EQ(found->itu_zone, c.itu);
    }
}

// KG4 is Guantanamo Bay's prefix, and the United States' for calls of
// its fourth area with a suffix of one or three letters: only KG4AA to
// KG4ZZ are in Guantanamo, unless the country file lists the call.
TEST(CallLookup, PlacesKg4CallsByTheLengthOfTheirSuffix)
{
    const std::pair<const char*, const char*> cases[] = {
        {"KG4AA", "KG4"},
        {"kg4zz", "KG4"},
        {"KG4AB/P", "KG4"},
        {"KG4AB/QRP", "KG4"},
        {"KG4ABC", "K"},
        {"KG4LKY", "K"},
        {"KG4W", "K"},
        {"KG4W/P", "K"},
        {"KG4ABCD", "K"},
        {"KG4ABC/4", "K"},
        {"KG4AB/4", "KG4"},
        {"KG4AB/1", "K"},  // KG1AB
        // Listed calls keep the file's answer.
        {"KG4AC", "KG4"},
        {"KG44WW", "KG4"},
        {"KG44WW/P", "KG4"},
        // KG4 as the prefix of another call's location.
        {"KG4/W1ABC", "KG4"},
        {"W1ABC/KG4", "KG4"},
        {"KG4/W1ABC/P", "KG4"},
    };
    for (const std::string country : {"cty.dat", "cty.csv"}) {
        const std::string bytes = testing_support::file_bytes(std::string(COUNTRY_FIXTURES) + "/" + country);
        common::memory_source source(bytes);
        common::text_reader reader(source);
        country_table table;
        ASSERT_FALSE(read_country_file(reader, table).failed());
        for (const auto& [call, tag] : cases) {
            SCOPED_TRACE(country + " " + call);
            std::optional<call_entity> found = find_call_entity(table, call);
            ASSERT_TRUE(found.has_value());
            const country_entity& entity = table.entities[found->entity];
            EXPECT_EQ(entity.tag, tag);
            EXPECT_EQ(found->cq_zone, entity.cq_zone);
            EXPECT_EQ(found->itu_zone, entity.itu_zone);
        }
    }
}

TEST(CallLookup, AVeryLongCallIsLookedUpByItsStart)
{
    const std::string call = "DL" + std::string(65536, '1');
    std::optional<call_entity> found = find_call_entity(fixture_table(), call);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(fixture_table().entities[found->entity].tag, "DL");
}

}  // namespace
}  // namespace divaviv
