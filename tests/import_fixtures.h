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

// Read once: an exact call with '/', VK inside VK9N, overrides, a '*' entity.
inline const divaviv::country_table& fixture_countries()
{
    static const divaviv::country_table table = [] {
        const std::string bytes = file_bytes(std::string(COUNTRY_FIXTURES) + "/cty.dat");
        common::memory_source source(bytes);
        common::text_reader reader(source);
        divaviv::country_table read;
        EXPECT_FALSE(read_country_file(reader, read).failed());
        return read;
    }();
    return table;
}

}  // namespace testing_support
