// SPDX-License-Identifier: MIT
// The fixtures of the import tests: ADIF logs in tests/data/adif, and the
// small country file of tests/data/country read into its table.
#pragma once

#include "country_file.h"
#include "import_result.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

inline std::string file_bytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.is_open()) << path;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline std::string adif_fixture(const std::string& name) { return file_bytes(std::string(ADIF_FIXTURES) + "/" + name); }

inline divaviv::country_table read_country_fixture(const std::string& name)
{
    const std::string bytes = file_bytes(std::string(COUNTRY_FIXTURES) + "/" + name);
    common::memory_source source(bytes);
    common::text_reader reader(source);
    divaviv::country_table read;
    EXPECT_FALSE(read_country_file(reader, read).failed()) << name;
    return read;
}

// Read once: an exact call with '/', VK inside VK9N, overrides, a '*'
// entity beside its parent, KG4 with exact calls.
inline const divaviv::country_table& fixture_countries()
{
    static const divaviv::country_table table = read_country_fixture("cty.dat");
    return table;
}

// The same entities with their DXCC numbers, as cty.csv gives them.
inline const divaviv::country_table& numbered_fixture_countries()
{
    static const divaviv::country_table table = read_country_fixture("cty.csv");
    return table;
}

}  // namespace testing_support
