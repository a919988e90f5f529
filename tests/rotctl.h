// SPDX-License-Identifier: MIT
// Hamlib's rotctl as a second opinion on distance and bearing: its qrb for
// the stations of an imported list, from the own locator as rotctl itself
// reads it.
#pragma once

#include "program_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

// The parts between `separator`s, a CR before each line feed left out.
inline std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);) {
        if (!part.empty() && part.back() == '\r')
            part.pop_back();
        parts.push_back(part);
    }
    return parts;
}

struct rotctl_course {
    double distance;  // km
    double bearing;   // degrees
};

// One course per record "tag:name:zone:latitude:longitude:zone", from
// `locator`; empty when rotctl gave fewer answers than asked for.
inline std::vector<rotctl_course> rotctl_courses(const std::string& rotctl, const std::string& locator,
                                                 const std::vector<std::string>& records,
                                                 const std::filesystem::path& directory)
{
    auto own = split(run_program(rotctl, {"-m", "1", "loc2lonlat", locator}, directory).output, '\n');
    if (own.size() < 2)
        return {};
    std::vector<std::string> queries = {"-m", "1"};
    for (const std::string& record : records) {
        std::vector<std::string> fields = split(record, ':');
        if (fields.size() != 6)
            return {};
        queries.insert(queries.end(), {"qrb", own[0], own[1], fields[4], fields[3]});
    }
    std::vector<std::string> answers = split(run_program(rotctl, queries, directory).output, '\n');
    if (answers.size() < 2 * records.size())
        return {};
    std::vector<rotctl_course> courses;
    for (std::size_t i = 0; i < records.size(); ++i)
        courses.push_back({std::stod(answers[2 * i]), std::stod(answers[2 * i + 1])});
    return courses;
}

// Imports a station list with `program --import SOURCE LOCATOR` (and the
// `extra` arguments), converts it in `directory`, and holds every result
// line against rotctl's qrb: the
// same tag; the distance within the rounding of both and rotctl's slightly
// different Earth radius (under 0.1 km, 0.3 km at the antipode); the bearing
// within a degree, both being whole degrees, where a bearing is a direction.
inline void expect_import_agrees_with_rotctl(const std::string& program, const std::string& rotctl,
                                             const std::string& source, const std::string& locator,
                                             const std::filesystem::path& directory, std::size_t fewest_records,
                                             const std::vector<std::string>& extra = {})
{
    std::vector<std::string> import = {"--import", source, locator};
    import.insert(import.end(), extra.begin(), extra.end());
    auto imported = run_program(program, import, directory);
    ASSERT_EQ(imported.exit_status, 0) << imported.errors;
    write_file(directory / "VUR.DAT", imported.output);
    auto converted = run_program(program, {}, directory);
    ASSERT_EQ(converted.exit_status, 0);
    EXPECT_EQ(converted.errors, "");  // every number read as written

    std::vector<std::string> records = split(imported.output, '\n');
    records.erase(records.begin());  // the header
    std::vector<std::string> results = split(read_file(directory / "VUR.ERG"), '\n');
    ASSERT_GT(records.size(), fewest_records);
    ASSERT_EQ(results.size(), records.size());
    const auto theirs = rotctl_courses(rotctl, locator, records, directory);
    ASSERT_EQ(theirs.size(), records.size());

    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(records[i] + " -> " + results[i]);
        std::vector<std::string> result = split(results[i], ' ');
        ASSERT_GE(result.size(), 3u);
        double distance = std::stod(result[1]), bearing = std::stod(result[2]);
        EXPECT_EQ(result[0], split(records[i], ':')[0]);
        EXPECT_LE(std::abs(distance - theirs[i].distance), 0.5 + 0.3 + 1e-6);
        if (distance < 20 || distance > 19'990)
            continue;  // at the own position or its antipode no heading holds
        double difference = std::abs(bearing - theirs[i].bearing);
        EXPECT_LE(std::min(difference, 360.0 - difference), 1.0);
    }
}

}  // namespace testing_support
