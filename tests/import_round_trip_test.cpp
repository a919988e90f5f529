// SPDX-License-Identifier: MIT
// The Debian country file imported and converted, every entity held against
// hamlib's rotctl (qrb), where both are installed: the distances agree
// within the rounding of both and the slightly different Earth radius, the
// bearings within the rounding of both.
#include "program_runner.h"
#include "rotctl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using testing_support::scratch_directory;

const fs::path country_file = "/usr/share/tlf/cty.dat";  // Debian package tlf

TEST(ImportRoundTrip, AgreesWithRotctlForEveryEntityOfTheCountryFile)
{
    const std::string rotctl = testing_support::find_on_path("rotctl");
    if (rotctl.empty() || !fs::exists(country_file))
        GTEST_SKIP() << "needs rotctl (libhamlib-utils) and " << country_file << " (tlf)";
    scratch_directory dir;
    // None of these entities is so near JO62QM or its antipode that its bearing wavers.
    testing_support::expect_import_agrees_with_rotctl(DIVAVIV_PROGRAM, rotctl, country_file.string(), "JO62QM",
                                                      dir.path(), 300);
}

}  // namespace
