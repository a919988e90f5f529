// SPDX-License-Identifier: MIT
// divaviv's options: what each asks for, and the combinations it refuses.
#include "run_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using divaviv::parse_run_options;
using divaviv::run_options;

// These tests hand argument lists to parse_run_options and look at the fields of the run_options
// it returns; no program is started. Each list goes through parsed(), which adds this fixed moment
// as the clock, so a time given as "now" has one known answer. The first test covers what each
// option stores and which task results, the second the exact German error text for calls that are
// refused. An empty error is the sign of an accepted call.
constexpr divaviv::utc_seconds clock_now = 1'798'999'200;  // 2027-01-03 18:00 UTC

// The names in the result are string_views into the caller's text, not copies. That holds here
// because the tests pass string literals, which outlive the argument vector destroyed on return; a
// temporary std::string passed in would leave the names dangling.
run_options parsed(std::vector<std::string_view> arguments) { return parse_run_options(arguments, clock_now); }

TEST(RunOptions, TakesEachOptionsValue)
{
    // Values come in both forms, "--map k.svg" and "--radius=3000.5". --strict takes no value, so
    // OUT.ERG after it counts as a name, and the names keep their order although options stand
    // between them.
    const run_options options = parsed({"LISTE.DAT", "--map", "k.svg", "--radius=3000.5", "--title", "DL0XYZ",
                                        "--strict", "OUT.ERG"});
    EXPECT_EQ(options.error, "");
    EXPECT_EQ(options.what, run_options::task::convert);
    EXPECT_EQ(options.map_name, "k.svg");
    // Exact comparison of doubles works here because 3000.5 has an exact binary form; a value such
    // as 3000.1 would depend on how both sides were rounded.
    EXPECT_EQ(options.map_radius_km, 3000.5);
    EXPECT_EQ(options.map_title, "DL0XYZ");
    EXPECT_TRUE(options.strict);
    EXPECT_EQ(options.names, (std::vector<std::string_view>{"LISTE.DAT", "OUT.ERG"}));

    // --import is a switch without a value of its own: the file may stand before it, and JO62QM
    // after it becomes the second name.
    const run_options import = parsed({"cty.dat", "--import", "JO62QM"});
    EXPECT_EQ(import.error, "");
    EXPECT_EQ(import.what, run_options::task::import);
    EXPECT_EQ(import.names, (std::vector<std::string_view>{"cty.dat", "JO62QM"}));
    // Options that were not given leave their fields empty, which is what these tests for truth
    // rely on; bands and modes are lists and show it by having no entries.
    EXPECT_FALSE(import.country_file || import.output || import.needed_log || import.confirmed);
    EXPECT_TRUE(import.bands.empty() && import.modes.empty());

    const run_options log = parsed({"--import", "log.adi", "--country=c.dat", "--output", "LOG.DAT", "--band", "20m",
                                    "--mode=FT4", "--confirmed"});
    EXPECT_EQ(log.error, "");
    EXPECT_EQ(log.names, std::vector<std::string_view>{"log.adi"});  // the log may give the locator
    EXPECT_EQ(log.country_file, "c.dat");
    EXPECT_EQ(log.output, "LOG.DAT");
    EXPECT_EQ(log.bands, std::vector<std::string>{"20m"});
    EXPECT_EQ(log.modes, std::vector<std::string>{"FT4"});
    // Each band and mode given is one more alternative.
    const run_options several = parsed({"--import", "log.adi", "--band", "20m", "--mode", "FT8", "--band=40m",
                                        "--mode", "ft4", "--band", "20m"});
    // The lists keep what was typed: the order, the repeated 20m and the lower case of ft4. Code
    // that reads them has to cope with duplicates and with either case.
    EXPECT_EQ(several.bands, (std::vector<std::string>{"20m", "40m", "20m"}));
    EXPECT_EQ(several.modes, (std::vector<std::string>{"FT8", "ft4"}));
    EXPECT_TRUE(log.confirmed);
    EXPECT_EQ(parsed({"--import", "cty.dat", "JO62QM", "--needed", "log.adi"}).needed_log, "log.adi");
    // The map of what is read, in one command.
    const run_options mapped = parsed({"--map=log.svg", "--import", "log.adi", "--radius", "3000", "--title", "DL0XYZ"});
    EXPECT_EQ(mapped.error, "");
    // --map stands first on this command line, yet the task is still import; the map is an
    // addition to it and not a task of its own.
    EXPECT_EQ(mapped.what, run_options::task::import);
    EXPECT_EQ(mapped.map_name, "log.svg");
    EXPECT_EQ(mapped.map_radius_km, 3000);
    EXPECT_EQ(mapped.map_title, "DL0XYZ");

    const run_options layers = parsed({"--map", "k.svg", "--time", "2027-06-21T18:00Z", "--grid", "--paper=letter-landscape",
                                       "--miles"});
    EXPECT_EQ(layers.error, "");
    // 169 days after clock_now at the same hour: 1,798,999,200 + 169 * 86,400 = 1,813,600,800. As
    // it differs from clock_now, the value must have come from the argument.
    EXPECT_EQ(layers.map_time, 1'813'600'800);
    EXPECT_TRUE(layers.map_grid);
    // The paper is optional, so this has to stop the test before the next line dereferences it.
    ASSERT_TRUE(layers.map_paper);
    // Landscape puts the long side across: letter is 8.5 by 11 inches, so the width becomes 11in.
    EXPECT_EQ(layers.map_paper->width, "11in");
    EXPECT_EQ(layers.map_unit, divaviv::distance_unit::miles);
    EXPECT_EQ(parsed({"--map", "k.svg", "--time", "now"}).map_time, clock_now);
    const run_options plain = parsed({"--map", "k.svg"});
    EXPECT_FALSE(plain.map_time || plain.map_grid || plain.map_paper);
    EXPECT_EQ(plain.map_unit, divaviv::distance_unit::kilometres);

    // --version and --help decide the task even when the rest of the line asks for an import or a
    // map.
    EXPECT_EQ(parsed({"--import", "a", "b", "--version"}).what, run_options::task::version);
    EXPECT_EQ(parsed({"--map", "m", "--help", "--radius", "500"}).what, run_options::task::help);
}

TEST(RunOptions, RefusesWhatCannotBeDone)
{
    // One refused call per row. The values sit close to the limits: 99.9 and 20015.5 just outside
    // 100 to 20015, and 23:59 on the last day of 1949, one minute before the first year allowed.
    // "nan" needs its own row because it compares false with both limits, so a check for "too
    // small or too large" alone would let it pass.
    const struct {
        std::vector<std::string_view> arguments;
        // The whole message with its line feed, compared exactly; a change of wording in the
        // parser has to be made here too.
        std::string error;
    } cases[] = {
        {{"--radius", "500"}, "Error: --radius, --title, --time, --grid, --paper und --miles gelten nur mit --map\n"},
        {{"--title", "x"}, "Error: --radius, --title, --time, --grid, --paper und --miles gelten nur mit --map\n"},
        {{"--grid"}, "Error: --radius, --title, --time, --grid, --paper und --miles gelten nur mit --map\n"},
        {{"--miles", "L.DAT"}, "Error: --radius, --title, --time, --grid, --paper und --miles gelten nur mit --map\n"},
        {{"--time", "now"}, "Error: --radius, --title, --time, --grid, --paper und --miles gelten nur mit --map\n"},
        {{"--paper=a4"}, "Error: --radius, --title, --time, --grid, --paper und --miles gelten nur mit --map\n"},
        {{"--map", "m", "--time", "2027-01-03 18:00"},
         "Error: --time braucht eine Zeit in UTC wie 2027-01-03T18:00Z (1950 bis 2100) oder now\n"},
        {{"--map", "m", "--time", "1949-12-31T23:59Z"},
         "Error: --time braucht eine Zeit in UTC wie 2027-01-03T18:00Z (1950 bis 2100) oder now\n"},
        {{"--map", "m", "--time"}, "Error: --time braucht eine Zeit in UTC wie 2027-01-03T18:00Z (1950 bis 2100) oder now\n"},
        {{"--map", "m", "--paper", "a5"}, "Error: --paper braucht a4, a3, letter oder tabloid, auch mit -landscape\n"},
        {{"--map", "m", "--paper=A4"}, "Error: --paper braucht a4, a3, letter oder tabloid, auch mit -landscape\n"},
        {{"--map", "m", "--radius", "99.9"}, "Error: --radius braucht eine Zahl von 100 bis 20015\n"},
        {{"--map", "m", "--radius", "20015.5"}, "Error: --radius braucht eine Zahl von 100 bis 20015\n"},
        {{"--map", "m", "--radius", "3000km"}, "Error: --radius braucht eine Zahl von 100 bis 20015\n"},
        {{"--map", "m", "--radius", "nan"}, "Error: --radius braucht eine Zahl von 100 bis 20015\n"},
        {{"--map", "m", "--title="}, "Error: --title braucht einen Text\n"},
        {{"--import"}, "Error: --import braucht eine Datei und den LOCATOR (bei einem Log mit MY_GRIDSQUARE nur die "
                       "Datei)\n"},
        {{"--import", "log.adi", "JO62QM", "x"}, "Error: --import braucht eine Datei und den LOCATOR (bei einem Log "
                                                 "mit MY_GRIDSQUARE nur die Datei)\n"},
        {{"--country", "c.dat"}, "Error: --country, --output, --needed, --band, --mode und --confirmed gelten nur mit "
                                 "--import\n"},
        {{"--band", "20m", "--map", "m"}, "Error: --country, --output, --needed, --band, --mode und --confirmed "
                                          "gelten nur mit --import\n"},
        {{"--import", "log.adi", "--mode="}, "Error: --mode braucht eine Betriebsart (etwa FT8)\n"},
        {{"--import", "log.adi", "--needed"}, "Error: --needed braucht ein ADIF-Log\n"},
        {{"--import", "log.adi", "--country"}, "Error: --country braucht den Namen der Laenderdatei\n"},
        {{"--import", "cty.dat", "JO62QM", "--strict"}, "Error: --strict gilt fuer die Umrechnung einer Stationsliste\n"},
        {{"--import", "log.adi", "--map", "m", "--strict"},
         "Error: --strict gilt fuer die Umrechnung einer Stationsliste\n"},
        // The map's options go with --map, on the import's map too.
        {{"--import", "log.adi", "--radius", "500"}, "Error: --radius, --title, --time, --grid, --paper und --miles gelten nur mit --map\n"},
        {{"--import", "log.adi", "--title", "x", "--output", "L.DAT"}, "Error: --radius, --title, --time, --grid, --paper und --miles gelten nur mit --map\n"},
        {{"--import", "cty.dat", "JO62QM", "--grid"}, "Error: --radius, --title, --time, --grid, --paper und --miles gelten nur mit --map\n"},
        {{"--mapp", "m"}, "Error: unbekannte Option --mapp\n"},
    };
    for (const auto& c : cases) {
        // Names the row by its expected message when a check fails; EXPECT_EQ then lets the
        // remaining rows run.
        SCOPED_TRACE(c.error);
        EXPECT_EQ(parsed(c.arguments).error, c.error);
    }
    // Help wins over a combination that could not be done.
    EXPECT_EQ(parsed({"--radius", "500", "--help"}).error, "");
}

}  // namespace
