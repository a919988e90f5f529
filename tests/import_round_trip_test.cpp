// SPDX-License-Identifier: MIT
// The Debian country file imported and converted, every entity held against
// hamlib's rotctl (qrb), where both are installed: the distances agree
// within the rounding of both and the slightly different Earth radius, the
// bearings within the rounding of both.
#include "program_runner.h"
#include "rotctl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::run_program;
using testing_support::scratch_directory;

const fs::path country_file = "/usr/share/tlf/cty.dat";  // Debian package tlf

using testing_support::split;

TEST(ImportRoundTrip, AgreesWithRotctlForEveryEntityOfTheCountryFile)
{
    const std::string rotctl = testing_support::find_on_path("rotctl");
    if (rotctl.empty() || !fs::exists(country_file))
        GTEST_SKIP() << "needs rotctl (libhamlib-utils) and " << country_file << " (tlf)";
    scratch_directory dir;
    auto imported = run_program(DIVAVIV_PROGRAM, {"--import", country_file.string(), "JO62QM"}, dir.path());
    ASSERT_EQ(imported.exit_status, 0) << imported.errors;
    testing_support::write_file(dir / "VUR.DAT", imported.output);
    auto converted = run_program(DIVAVIV_PROGRAM, {}, dir.path());
    ASSERT_EQ(converted.exit_status, 0);
    EXPECT_EQ(converted.errors, "");  // no warning about a single field

    std::vector<std::string> records = split(imported.output, '\n');
    records.erase(records.begin());  // the header
    std::vector<std::string> results = split(testing_support::read_file(dir / "VUR.ERG"), '\n');
    ASSERT_GT(records.size(), 300u);
    ASSERT_EQ(results.size(), records.size());
    const auto theirs = testing_support::rotctl_courses(rotctl, "JO62QM", records, dir.path());
    ASSERT_EQ(theirs.size(), records.size());

    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(records[i] + " -> " + results[i]);
        std::vector<std::string> result = split(results[i], ' ');
        ASSERT_GE(result.size(), 3u);
        double distance = std::stod(result[1]), bearing = std::stod(result[2]);
        EXPECT_EQ(result[0], split(records[i], ':')[0]);
        // Ours is rounded to the kilometre on a radius of 6371.221 km; rotctl's
        // radius differs by less than 0.1 km, which is 0.3 km at the antipode.
        EXPECT_LE(std::abs(distance - theirs[i].distance), 0.5 + 0.3 + 1e-6);
        // Both in whole degrees, rounded or cut off; none of these stations
        // is so near the own position or its antipode that a bearing wavers.
        double difference = std::abs(bearing - theirs[i].bearing);
        EXPECT_LE(std::min(difference, 360.0 - difference), 1.0);
    }
}

}  // namespace
