// SPDX-License-Identifier: MIT
// divaviv's options: what each asks for, and the combinations it refuses.
#include "run_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using divaviv::parse_run_options;
using divaviv::run_options;

run_options parsed(std::vector<std::string_view> arguments) { return parse_run_options(arguments); }

TEST(RunOptions, TakesEachOptionsValue)
{
    const run_options options = parsed({"LISTE.DAT", "--map", "k.svg", "--radius=3000.5", "--title", "DL0XYZ",
                                        "--strict", "OUT.ERG"});
    EXPECT_EQ(options.error, "");
    EXPECT_EQ(options.what, run_options::task::convert);
    EXPECT_EQ(options.map_name, "k.svg");
    EXPECT_EQ(options.map_radius_km, 3000.5);
    EXPECT_EQ(options.map_title, "DL0XYZ");
    EXPECT_TRUE(options.strict);
    EXPECT_EQ(options.names, (std::vector<std::string_view>{"LISTE.DAT", "OUT.ERG"}));

    const run_options import = parsed({"cty.dat", "--import", "JO62QM"});
    EXPECT_EQ(import.error, "");
    EXPECT_EQ(import.what, run_options::task::import);
    EXPECT_EQ(import.names, (std::vector<std::string_view>{"cty.dat", "JO62QM"}));

    EXPECT_EQ(parsed({"--import", "a", "b", "--version"}).what, run_options::task::version);
    EXPECT_EQ(parsed({"--map", "m", "--help", "--radius", "500"}).what, run_options::task::help);
}

TEST(RunOptions, RefusesWhatCannotBeDone)
{
    const struct {
        std::vector<std::string_view> arguments;
        std::string error;
    } cases[] = {
        {{"--radius", "500"}, "Error: --radius und --title gelten nur mit --map\n"},
        {{"--title", "x"}, "Error: --radius und --title gelten nur mit --map\n"},
        {{"--map", "m", "--radius", "99.9"}, "Error: --radius braucht eine Zahl von 100 bis 20015\n"},
        {{"--map", "m", "--radius", "20015.5"}, "Error: --radius braucht eine Zahl von 100 bis 20015\n"},
        {{"--map", "m", "--radius", "3000km"}, "Error: --radius braucht eine Zahl von 100 bis 20015\n"},
        {{"--map", "m", "--radius", "nan"}, "Error: --radius braucht eine Zahl von 100 bis 20015\n"},
        {{"--map", "m", "--title="}, "Error: --title braucht einen Text\n"},
        {{"--import", "cty.dat"}, "Error: --import braucht LAENDERDATEI und LOCATOR\n"},
        {{"--import", "cty.dat", "JO62QM", "--strict"},
         "Error: --import schreibt nur die Stationsliste; --map, --radius, --title und --strict gelten fuer die "
         "Umrechnung\n"},
        {{"--mapp", "m"}, "Error: unbekannte Option --mapp\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(parsed(c.arguments).error, c.error);
    }
    // Help wins over a combination that could not be done.
    EXPECT_EQ(parsed({"--radius", "500", "--help"}).error, "");
}

}  // namespace
