// SPDX-License-Identifier: MIT
// Hamlib's rotctl as a second opinion on distance and bearing: its qrb for
// the stations of an imported list, from the own locator as rotctl itself
// reads it.
#pragma once

#include "program_runner.h"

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

}  // namespace testing_support
