// SPDX-License-Identifier: MIT
#include "run_options.h"

#include "map_radius.h"
#include "option_reader.h"

#include <charconv>
#include <utility>
#include <system_error>

namespace divaviv {
namespace {

// Whole or decimal kilometres within the range a map can show.
std::optional<double> radius_km(std::string_view text)
{
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number, so "500km" is refused. The range test is negated so that a
    // NaN, which from_chars can read and which fails every comparison, is refused as well.
    if (error != std::errc() || end != text.data() + text.size() ||
        !(value >= map_radius_least_km && value <= map_radius_most_km))
        return std::nullopt;
    return value;
}

// The position of an option in option_table, so both must keep the same order: take_option casts
// the index back to this enum, and a row moved in one alone would set the wrong field.
enum option_index {
    import_option, strict_option, map_option, title_option, radius_option,
    time_option, grid_option, paper_option, miles_option,
    country_option, output_option, needed_option, band_option, mode_option, confirmed_option,
};

// The text beside an option that takes a value is its error message. take_option uses it again
// when a value is present but unusable, so the wording for --time, --paper and --radius has to fit
// both cases.
const std::vector<common::option_entry> option_table = {
    {"--import"},
    {"--strict"},
    {"--map", "Error: --map braucht einen Dateinamen\n"},
    {"--title", "Error: --title braucht einen Text\n"},
    {"--radius", "Error: --radius braucht eine Zahl von 100 bis 20015\n"},
    {"--time", "Error: --time braucht eine Zeit in UTC wie 2027-01-03T18:00Z (1950 bis 2100) oder now\n"},
    {"--grid"},
    {"--paper", "Error: --paper braucht a4, a3, letter oder tabloid, auch mit -landscape\n"},
    {"--miles"},
    {"--country", "Error: --country braucht den Namen der Laenderdatei\n"},
    {"--output", "Error: --output braucht einen Dateinamen\n"},
    {"--needed", "Error: --needed braucht ein ADIF-Log\n"},
    {"--band", "Error: --band braucht ein Band (etwa 20m)\n"},
    {"--mode", "Error: --mode braucht eine Betriebsart (etwa FT8)\n"},
    {"--confirmed"},
};

// The options whose value is a name or a text kept as given, and where.
constexpr std::pair<option_index, std::optional<std::string> run_options::*> text_options[] = {
    {map_option, &run_options::map_name},         {title_option, &run_options::map_title},
    {country_option, &run_options::country_file}, {output_option, &run_options::output},
    {needed_option, &run_options::needed_log},
};

// One option of the command line, kept in `options`; false where its value
// cannot be used (the message is then in options.error).
bool take_option(run_options& options, std::size_t option, std::string_view value, utc_seconds now)
{
    switch (static_cast<option_index>(option)) {
    case import_option:
        options.what = run_options::task::import;
        break;
    case strict_option:
        options.strict = true;
        break;
    case confirmed_option:
        options.confirmed = true;
        break;
    case grid_option:
        options.map_grid = true;
        break;
    case miles_option:
        options.map_unit = distance_unit::miles;
        break;
    // Time, paper and radius are parsed at once; an empty result is what marks the value as
    // unusable below.
    case time_option:
        options.map_time = parse_utc_time(value, now);
        break;
    case paper_option:
        options.map_paper = parse_paper(value);
        break;
    case radius_option:
        options.map_radius_km = radius_km(value);
        break;
    // These two may be repeated and gather their values: --band 20m --band 40m leaves both in
    // bands. The other options that take a value assign it, so a repeat replaces the one before.
    case band_option:
    case mode_option:
        (option == band_option ? options.bands : options.modes).emplace_back(value);
        break;
    default:
        // The remaining options are looked up by row and stored through the member pointer. A new
        // option needs a case above or a row in text_options, or its value is dropped without a
        // message.
        for (const auto& [text_option, member] : text_options)
            if (option == text_option)
                options.*member = std::string(value);
        break;
    }
    const bool unusable = (option == time_option && !options.map_time) ||
                          (option == paper_option && !options.map_paper) ||
                          (option == radius_option && !options.map_radius_km);
    if (unusable)
        options.error = option_table[option].missing_value;
    return !unusable;
}

// Why the options given do not go together, or nothing where they do.
std::string combination_error(const run_options& options)
{
    // Miles are recognised by the unit itself, as --miles leaves no other trace in the options.
    const bool map_only_options = options.map_radius_km || options.map_title || options.map_time ||
                                  options.map_grid || options.map_paper || options.map_unit == distance_unit::miles;
    const bool import_options = options.country_file || options.output || options.needed_log ||
                                !options.bands.empty() || !options.modes.empty() || options.confirmed;
    const char* const map_only = "Error: --radius, --title, --time, --grid, --paper und --miles gelten nur mit --map\n";
    // An import takes one or two names and may draw a map as well, so the map options are refused
    // only when --map is absent.
    if (options.what == run_options::task::import) {
        // Whether LOCATOR may be left out, the file's content tells.
        if (options.names.empty() || options.names.size() > 2)
            return "Error: --import braucht eine Datei und den LOCATOR (bei einem Log mit "
                   "MY_GRIDSQUARE nur die Datei)\n";
        if (options.strict)
            return "Error: --strict gilt fuer die Umrechnung einer Stationsliste\n";
        if (!options.map_name && map_only_options)
            return map_only;
    } else if (options.what == run_options::task::convert && import_options) {
        // Help and version match neither this branch nor the next, so with them no combination is
        // an error.
        return "Error: --country, --output, --needed, --band, --mode und --confirmed gelten nur mit --import\n";
    } else if (options.what == run_options::task::convert && !options.map_name && map_only_options) {
        return map_only;
    }
    return {};
}

}  // namespace

run_options parse_run_options(const std::vector<std::string_view>& arguments, utc_seconds now)
{
    std::vector<common::command_argument_text> texts;
    for (std::string_view argument : arguments)
        texts.push_back({argument});
    const common::read_command_line line = common::read_options(texts, option_table, "Error: ");
    run_options options;
    // When reading the command line fails, only the error is set and the other fields keep their
    // defaults.
    options.error = line.error;
    if (!options.error.empty())
        return options;
    // The names come as indexes into texts, which was filled one for one from arguments, so they
    // fit arguments too.
    for (std::size_t name : line.names)
        options.names.push_back(arguments[name]);
    // Stops at the first unusable value with its message in options.error. This happens before
    // help and version are looked at, so --help with a bad --radius value still reports the error.
    for (const auto& [option, value] : line.options)
        if (!take_option(options, option, value, now))
            return options;
    // Help and the version win over the others: they touch no file.
    if (line.what == common::read_command_line::request::help)
        options.what = run_options::task::help;
    else if (line.what == common::read_command_line::request::version)
        options.what = run_options::task::version;
    // Comes last because the rules depend on the final task, which help or version may just have
    // replaced.
    options.error = combination_error(options);
    return options;
}

}  // namespace divaviv
