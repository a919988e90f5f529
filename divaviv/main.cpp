// SPDX-License-Identifier: MIT
// DIVAVIV: converts a station list into distances and bearings from the own
// locator. The steps of convert() are the steps of the run, in order; run()
// only picks the task from the options.
#include "console.h"
#include "country_file.h"
#include "file_descriptor.h"
#include "geometry.h"
#include "line_warnings.h"
#include "options.h"
#include "progress_counter.h"
#include "replacement_file.h"
#include "station_list.h"
#include "station_map.h"
#include "text_reader.h"
#include "text_writer.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace divaviv;

// File names are upper-cased as DOS would see them; the directory part is
// used as typed, so that lists in any directory can be read.
std::string dos_name(std::string_view argument)
{
    std::string name(argument);
    for (std::size_t i = common::directory_part_length(name); i < name.size(); ++i)
        if (name[i] >= 'a' && name[i] <= 'z')
            name[i] = static_cast<char>(name[i] - 'a' + 'A');
    return name;
}

// Two decimals, an exact half going to the even digit, as printf does.
std::string fixed2(double value)
{
    char text[400];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    return std::string(text, result.ptr);
}

// The map after the run, replacing an old one only when complete; one that
// would replace the list or the result is not written at all.
bool write_map(const char* name, const station_map& chart, bool would_replace_a_file)
{
    if (would_replace_a_file)
        return false;
    common::replacement_file file(name);
    if (!file.is_open())
        return false;
    common::fd_sink sink(file.get());
    common::text_writer out(sink);
    chart.write(out);
    return out.flush() && file.commit();
}

// --radius: kilometres, from 100 to just short of the antipode.
bool read_radius(std::string_view text, double& radius_km)
{
    double value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !(value >= map_radius_least_km) ||
        !(value <= map_radius_most_km))
        return false;
    radius_km = value;
    return true;
}

// A line is text: whatever follows a NUL byte in it is not part of it.
std::string_view text_before_nul(std::string_view line)
{
    return line.substr(0, line.find('\0'));
}

void usage(common::text_writer& console)
{
    console.put("Aufruf: DIVAVIV [--map KARTE [--radius KM] [--title TEXT]] [EINGABE [AUSGABE]]\n"
                "       DIVAVIV --import LAENDERDATEI LOCATOR > VUR.DAT\n"
                "Rechnet eine Stationsliste (EINGABE, sonst VUR.DAT) in Entfernung (km) und\n"
                "Richtung (Grad) vom eigenen Locator um und schreibt AUSGABE (sonst VUR.ERG).\n"
                "Erste Zeile der Liste: \"My QTH : JO40HD\"; jede weitere Zeile:\n"
                "Kennung:Name:Zahl:Breite:Laenge:Zahl (Laenge nach Osten positiv).\n"
                "Dateinamen (nicht Verzeichnisse) werden in Grossbuchstaben gewandelt.\n"
                "Zahlen, die nicht wie geschrieben gelesen wurden, meldet eine Warnung am Ende.\n"
                "  --map KARTE zeichnet dazu die Stationen in eine Azimutalkarte um den eigenen\n"
                "              Standort (SVG, Name wie angegeben)\n"
                "  --radius KM die Karte nur bis KM (100 bis 20015) vom eigenen Standort\n"
                "  --title TEXT eine Titelzeile der Karte (ein Rufzeichen etwa)\n"
                "  --import    schreibt aus der Laenderdatei der Logbuecher (cty.dat) eine\n"
                "              Stationsliste fuer den LOCATOR auf die Standardausgabe\n"
                "  --help, -h  diese Hilfe\n"
                "  --version   Programmversion\n"
                "Rueckgabewert: 0 fertig, 1 Datei nicht (vollstaendig) lesbar oder schreibbar,\n"
                "Kopfzeile oder Laenderdatei nicht auswertbar, Standardausgabe nicht schreibbar.\n");
}

// --import: the country file whole, checked, then the station list on
// standard output; on any error nothing at all is written there.
int import_country_file(const char* file_name, const char* locator)
{
    common::text_writer& errors = common::error_console();
    locator_position own;
    if (!parse_locator(locator, own)) {
        errors.put(std::string("Error: 'My QTH : ") + locator + "' nicht auswertbar\n");
        return 1;
    }
    common::file_descriptor file = common::open_file(file_name, common::open_mode::read_stream);
    if (!file.is_open()) {
        errors.put(std::string("Error: ") + file_name + " konnte nicht zum Lesen geoeffnet werden\n");
        return 1;
    }
    common::fd_source source(file.get());
    common::text_reader reader(source);
    std::vector<std::string> records;
    country_file_error error;
    if (!read_country_file(reader, records, error)) {
        errors.put(std::string("Error: ") + file_name + " Zeile " + std::to_string(error.line) + ": " + error.what +
                   "\n");
        return 1;
    }
    if (reader.failed()) {
        errors.put(std::string("Error: ") + file_name + " konnte nicht vollstaendig gelesen werden\n");
        return 1;
    }
    if (records.empty()) {
        errors.put(std::string("Error: ") + file_name + " enthaelt keinen Eintrag\n");
        return 1;
    }
    common::text_writer& list = common::console();
    list.put(std::string("My QTH : ") + locator + "\n");
    for (const std::string& record : records)
        list.put_line(record);
    return 0;
}

// The conversion: the steps of the run, in order. The arguments are the
// names as given, or nullptr for the defaults and for no map.
int convert(const char* list_argument, const char* result_argument, const char* map_name,
            const map_options& map_settings)
{
    common::text_writer& console = common::console();

    // 1. Banner.
    console.put("Konvertierung VUR-Datenbank V1.0\n");

    // 2. File names.
    std::string input_name = list_argument ? dos_name(list_argument) : "VUR.DAT";
    std::string output_name = result_argument ? dos_name(result_argument) : "VUR.ERG";

    // 3. Both files are opened before either result is looked at, so the
    // result file is created whenever it can be; it is emptied only once
    // the header has been accepted, so that a run that has nothing to write
    // leaves an old result (or a list named in its place) as it was. A
    // directory cannot be read as a station list. A result file that is the
    // station list itself is never opened.
    common::file_descriptor input = common::open_file(input_name.c_str(), common::open_mode::read_stream);
    common::file_descriptor output;
    if (!(input.is_open() && common::same_file(input.get(), output_name.c_str())))
        output = common::open_file(output_name.c_str(), common::open_mode::write_keep);

    // 4, 5. Open failures.
    if (!input.is_open()) {
        console.put("Error: " + input_name + " konnte nicht zum Lesen geoeffnet werden\n");
        return 1;
    }
    if (!output.is_open()) {
        console.put("Error: " + output_name + " konnte nicht zum Schreiben geoeffnet werden\n");
        return 1;
    }

    // 6. Header, after a UTF-8 byte-order mark that Windows editors put first.
    common::fd_source input_source(input.get());
    common::text_reader station_list(input_source);
    station_list.skip_marker_at_start("\xEF\xBB\xBF");
    std::string header_line;
    station_header header;
    if (!station_list.read_line(header_line, header_limit) || !check_header(text_before_nul(header_line), header)) {
        console.put("Error: 'My QTH : ......' in VUR.DAT nicht auswertbar\n");
        return 1;
    }

    // 7. Own position and the two file names.
    const locator_position& own = header.own_position;
    const std::string own_line = "Eigener Locator: " + header.locator_as_typed + " = " + fixed2(own.latitude) +
                                 "N " + fixed2(-own.longitude) + "O";
    console.put(own_line + "\n");
    console.put(input_name + " --> " + output_name + "\n");

    // 8. Records.
    common::fd_sink output_sink(output.get());
    common::text_writer result_file(output_sink);
    if (!common::empty_file(output.get()))
        result_file.fail();
    progress_counter converted_lines(console, common::console_is_terminal());
    const great_circle_origin origin = make_origin(own.longitude, own.latitude);
    station_record record;
    record_parser parser;
    line_warnings warnings;
    std::optional<station_map> chart;
    if (map_name)
        chart.emplace(own, header.locator_as_typed, map_settings);
    for (std::string_view line; !result_file.failed();) {
        const std::int64_t line_number = station_list.line_feeds() + 1;
        if (!station_list.next_line(line))
            break;
        line = text_before_nul(line);
        if (!is_record_line(line))
            continue;
        const field_report report = parser.parse(line, record);
        warnings.note(line_number, report);
        // The list holds east-positive longitudes; the geometry wants west.
        great_circle_course course = course_to(origin, -record.longitude, record.latitude);
        write_result_line(result_file, record, course.distance, course.bearing);
        if (chart)
            chart->add(record.tag, record.latitude, record.longitude, report.any());
        converted_lines.count_line();
    }

    // 9. Final message, or the report of a result file not fully written
    // or a list not fully read.
    converted_lines.finish();
    const bool map_would_replace_a_file =
        map_name && (common::same_file(input.get(), map_name) || common::same_file(output.get(), map_name));
    bool written = result_file.flush();
    written = output.close() && written;
    console.put("\n");
    if (!written)
        console.put("Error: " + output_name + " konnte nicht vollstaendig geschrieben werden\n");
    if (station_list.failed())
        console.put("Error: " + input_name + " konnte nicht vollstaendig gelesen werden\n");
    if (written && !station_list.failed())
        console.put("Konvertierung beendet\n");
    bool map_written = !chart || write_map(map_name, *chart, map_would_replace_a_file);
    if (!map_written)
        console.put(std::string("Error: ") + map_name + " konnte nicht geschrieben werden\n");
    // After the final message, so that they never come between the counts.
    console.flush();
    warnings.write(common::error_console(), input_name);

    // 10. The files close as they go out of scope.
    return written && !station_list.failed() && map_written ? 0 : 1;
}

int run(int argc, char** argv)
{
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);

    // Asking for help or the version touches no file.
    if (arguments.size() == 1 && common::is_help_option(arguments[0])) {
        usage(common::console());
        return 0;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        common::console().put("DIVAVIV " PMS_TOOLS_VERSION "\n");
        return 0;
    }
    if (!arguments.empty() && arguments[0] == "--import") {
        if (arguments.size() != 3) {
            common::error_console().put("Error: --import braucht LAENDERDATEI und LOCATOR\n");
            return 1;
        }
        return import_country_file(argv[2], argv[3]);
    }
    const char* map_name = nullptr;
    map_options map_settings;
    while (argc > 1 && (std::string_view(argv[1]) == "--map" || std::string_view(argv[1]) == "--radius" ||
                        std::string_view(argv[1]) == "--title")) {
        const std::string_view option = argv[1];
        if (option == "--map" && argc < 3) {
            common::error_console().put("Error: --map braucht einen Dateinamen\n");
            return 1;
        }
        if (option == "--radius" && (argc < 3 || !read_radius(argv[2], map_settings.radius_km))) {
            common::error_console().put("Error: --radius braucht eine Zahl von 100 bis 20015\n");
            return 2;
        }
        if (option == "--title" && argc < 3) {
            common::error_console().put("Error: --title braucht einen Text\n");
            return 2;
        }
        if (option == "--map")
            map_name = argv[2];
        else if (option == "--title")
            map_settings.title = argv[2];
        argv += 2;
        argc -= 2;
    }
    // Arguments beyond the second are ignored.
    return convert(argc > 1 ? argv[1] : nullptr, argc > 2 ? argv[2] : nullptr, map_name, map_settings);
}

}  // namespace

int main(int argc, char** argv)
{
    common::prepare_standard_streams();
    return common::finish_console(run(argc, argv), "Error: Standardausgabe konnte nicht geschrieben werden\n", 1);
}
