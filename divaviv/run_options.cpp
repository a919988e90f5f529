// SPDX-License-Identifier: MIT
#include "run_options.h"

#include "options.h"
#include "map_chart.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace divaviv {
namespace {

// Whole or decimal kilometres within the range a map can show.
std::optional<double> radius_km(std::string_view text)
{
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !(value >= map_radius_least_km && value <= map_radius_most_km))
        return std::nullopt;
    return value;
}

class option_reader {
public:
    option_reader(const std::vector<std::string_view>& arguments, run_options& options)
        : arguments_(arguments), options_(options)
    {
    }

    void read()
    {
        bool options_ended = false;
        for (next_ = 0; next_ < arguments_.size() && options_.error.empty();) {
            std::string_view argument = arguments_[next_++];
            if (options_ended || !is_option(argument))
                options_.names.push_back(argument);
            else if (argument == "--")
                options_ended = true;
            else
                option(argument);
        }
    }

private:
    static bool is_option(std::string_view argument)
    {
        return (argument.size() > 1 && argument[0] == '-') || common::is_help_option(argument);
    }

    void option(std::string_view argument)
    {
        std::string_view name = argument;
        std::optional<std::string_view> attached;  // the value after '='
        if (std::size_t equals = argument.find('='); argument.starts_with("--") && equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            attached = argument.substr(equals + 1);
        }
        if (common::is_help_option(name) && !attached)
            set_task(run_options::task::help);
        else if (name == "--version" && !attached)
            set_task(run_options::task::version);
        else if (name == "--import" && !attached)
            set_task(run_options::task::import);
        else if (name == "--strict" && !attached)
            options_.strict = true;
        else if (name == "--map")
            take_value(attached, "Error: --map braucht einen Dateinamen\n", [&](std::string_view v) {
                options_.map_name = std::string(v);
                return true;
            });
        else if (name == "--title")
            take_value(attached, "Error: --title braucht einen Text\n", [&](std::string_view v) {
                options_.map_title = std::string(v);
                return true;
            });
        else if (name == "--radius")
            take_value(attached, "Error: --radius braucht eine Zahl von 100 bis 20015\n",
                       [&](std::string_view v) { return (options_.map_radius_km = radius_km(v)).has_value(); });
        else
            options_.error = "Error: unbekannte Option " + std::string(argument) + "\n";
    }

    // The value follows '=' or is the next argument; one that begins with
    // '-' there is the next option, so it is no value (./-name reaches such
    // a file).
    template <class Store>
    void take_value(std::optional<std::string_view> attached, const char* missing, Store store)
    {
        std::optional<std::string_view> value = attached;
        if (!value && next_ < arguments_.size() && !arguments_[next_].starts_with("-"))
            value = arguments_[next_++];
        if (!value || value->empty() || !store(*value))
            options_.error = missing;
    }

    void set_task(run_options::task what)
    {
        // Help and the version win over the others: they touch no file.
        if (options_.what == run_options::task::convert || what == run_options::task::help ||
            (what == run_options::task::version && options_.what != run_options::task::help))
            options_.what = what;
    }

    const std::vector<std::string_view>& arguments_;
    run_options& options_;
    std::size_t next_ = 0;
};

}  // namespace

run_options parse_run_options(const std::vector<std::string_view>& arguments)
{
    run_options options;
    option_reader(arguments, options).read();
    if (!options.error.empty())
        return options;
    if (options.what == run_options::task::import) {
        if (options.names.size() != 2)
            options.error = "Error: --import braucht LAENDERDATEI und LOCATOR\n";
        else if (options.map_name || options.map_radius_km || options.map_title || options.strict)
            options.error = "Error: --import schreibt nur die Stationsliste; --map, --radius, --title und "
                            "--strict gelten fuer die Umrechnung\n";
    } else if (options.what == run_options::task::convert && !options.map_name &&
               (options.map_radius_km || options.map_title)) {
        options.error = "Error: --radius und --title gelten nur mit --map\n";
    }
    return options;
}

}  // namespace divaviv
