// SPDX-License-Identifier: MIT
// DIVAVIV: converts a station list into distances and bearings from the own
// locator, and draws them on a map; with --import it makes a station list
// instead (import_command.h). main() reads the options and picks the task;
// the steps of convert() are the steps of the run, in order.
#include "console.h"
#include "conversion.h"
#include "file_descriptor.h"
#include "geometry.h"
#include "import_command.h"
#include "line_warnings.h"
#include "output_file.h"
#include "program_arguments.h"
#include "progress_counter.h"
#include "run_options.h"
#include "station_list.h"
#include "station_map.h"
#include "text_basics.h"
#include "text_reader.h"
#include "text_writer.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace divaviv;

int run_task(const run_options& options, const common::standard_streams& streams);
import_request import_request_from(const run_options& options);
map_options map_settings(const run_options& options);
int import_status(import_end end);
int convert(const run_options& options);
int usage_error();
void usage(common::text_writer& console);

}  // namespace

int main(int argc, char** argv)
{
    const common::standard_streams streams = common::prepare_standard_streams();
    common::use_utf8_arguments(argc, argv);
    const utc_seconds now = std::chrono::duration_cast<std::chrono::seconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
    const run_options options = parse_run_options(std::vector<std::string_view>(argv + 1, argv + argc), now);
    return common::finish_console(run_task(options, streams),
                                  "Error: Standardausgabe konnte nicht geschrieben werden\n", 1);
}

namespace {

// The task that the options name, run; its exit status.
int run_task(const run_options& options, const common::standard_streams& streams)
{
    // A command line that cannot be used touches no file.
    if (!options.error.empty()) {
        common::error_console().put(options.error);
        return usage_error();
    }
    switch (options.what) {
    case run_options::task::help:
        usage(common::console());
        return 0;
    case run_options::task::version:
        common::console().put("DIVAVIV " PMS_TOOLS_VERSION "\n");
        return 0;
    case run_options::task::import:
        return import_status(import_station_list(import_request_from(options), streams));
    case run_options::task::convert:
        break;
    }
    // The map is a product: it must not vanish into the null device that
    // stands in for a closed standard output.
    if (streams.output_was_closed && options.map_name &&
        (*options.map_name == "-" || common::same_file(1, options.map_name->c_str()))) {
        common::error_console().put("Error: die Standardausgabe ist geschlossen, die Karte ginge verloren\n");
        return 1;
    }
    return convert(options);
}

// What --import is asked to do: the file, then the own locator where given.
import_request import_request_from(const run_options& options)
{
    const std::vector<std::string_view>& names = options.names;
    return {
        .file = std::string(names[0]),
        .locator = names.size() > 1 ? std::optional<std::string>(names[1]) : std::nullopt,
        .country_file = options.country_file,
        // "-" is standard output, where the list goes without --output; with
        // a map, where it goes only when asked, the name stays for it.
        .output = options.output && (*options.output != "-" || options.map_name) ? options.output : std::nullopt,
        .needed_log = options.needed_log,
        .selection = {.bands = options.bands, .modes = options.modes, .confirmed = options.confirmed},
        .map = options.map_name,
        .map_settings = map_settings(options),
    };
}

// A wrong call that only the files' content showed gets the usage lines as
// every other wrong call does.
int import_status(import_end end)
{
    if (end == import_end::wrong_call)
        return usage_error();
    return end == import_end::written ? 0 : 1;
}

// File names are upper-cased as DOS would see them; the directory part is
// used as typed, so that lists in any directory can be read.
std::string dos_name(std::string_view argument)
{
    std::string name(argument);
    for (std::size_t i = common::directory_part_length(name); i < name.size(); ++i)
        name[i] = common::ascii_upper(name[i]);
    return name;
}

// The result file's name: the DOS name, unless the name as typed leads to
// a device, a FIFO or an open descriptor (/dev/null, /dev/stdout) and no
// file of the DOS name is there: `divaviv LISTE.DAT /dev/null` discards
// the result rather than make a file /dev/NULL.
std::string result_name(std::string_view typed)
{
    std::string name = dos_name(typed);
    const std::string as_typed(typed);
    if (name != as_typed && common::device_names_keep_their_case() && !common::entry_exists(name) &&
        common::is_written_straight(as_typed))
        return as_typed;
    return name;
}

// The station list and the result file of a run, and the names they are
// shown by.
struct run_files {
    std::string input_name;
    std::string output_name;
    common::file_descriptor input;
    common::file_descriptor output;  // never opened where it is the list itself
    bool output_straight = false;    // a device, FIFO or descriptor: written at its end, never emptied
    // Why either could not be opened, in the system's words.
    std::string input_reason, output_reason;
};

// Why a result file could not be opened: the system's reason, or that it is
// the list itself.
std::string open_reason(int error, bool is_the_list)
{
    return is_the_list ? "ist die Stationsliste selbst" : common::system_reason(error);
}

// The file names, then both files opened before either result is looked at,
// so the result file is created whenever it can be; it is emptied only once
// the header has been accepted, so that a run that has nothing to write
// leaves an old result (or a list named in its place) as it was. A directory
// cannot be read as a station list. A result file that is the station list
// itself is never opened.
run_files open_run_files(const std::vector<std::string_view>& names)
{
    run_files files;
    files.input_name = names.size() > 0 ? dos_name(names[0]) : "VUR.DAT";
    files.output_name = names.size() > 1 ? result_name(names[1]) : "VUR.ERG";
    files.input = common::open_file(files.input_name.c_str(), common::open_mode::read_stream);
    if (!files.input.is_open())
        files.input_reason = common::system_reason(errno);
    // Where no list of the DOS name is there, one of the name as typed is
    // read: a system that tells case apart may hold calls.dat, not CALLS.DAT.
    if (!files.input.is_open() && names.size() > 0 && files.input_name != names[0]) {
        common::file_descriptor as_typed = common::open_file(std::string(names[0]).c_str(), common::open_mode::read_stream);
        if (as_typed.is_open()) {
            files.input = std::move(as_typed);
            files.input_name = names[0];
        }
    }
    const bool is_the_list = files.input.is_open() && common::same_file(files.input.get(), files.output_name.c_str());
    files.output_straight = common::is_written_straight(files.output_name);
    if (!is_the_list)
        files.output = files.output_straight
                           ? common::open_straight(files.output_name)
                           : common::open_file(files.output_name.c_str(), common::open_mode::write_keep);
    if (!files.output.is_open())
        files.output_reason = open_reason(errno, is_the_list);
    return files;
}

// Why the list could not be read to its end: where the file did not fail,
// a line was too long for the memory.
std::string list_read_reason(const common::fd_source& list)
{
    const std::string reason = common::read_reason(list);
    return reason.empty() ? "eine Zeile ist zu lang fuer den Speicher" : reason;
}

// The list's header, accepted; nothing where it is not.
std::optional<station_header> accepted_header(common::text_reader& station_list, const common::fd_source& source,
                                              const std::string& input_name)
{
    common::text_writer& console = common::console();
    station_header header;
    switch (read_header(station_list, header)) {
    case header_result::accepted:
        return header;
    case header_result::rejected:
        console.put("Error: 'My QTH : ......' in VUR.DAT nicht auswertbar\n");
        break;
    case header_result::unreadable:
        console.put("Error: " + input_name + " konnte nicht vollstaendig gelesen werden\n");
        common::report_reason(input_name, list_read_reason(source));
        break;
    }
    return std::nullopt;
}

// The own locator as typed and the position it names, then the two file names.
void show_own_position(common::text_writer& console, const station_header& header, const run_files& files)
{
    const locator_position& own = header.own_position;
    console.put("Eigener Locator: " + header.locator_as_typed + " = " + common::fixed_point(own.latitude, 2) + "N " +
                common::fixed_point(own.longitude, 2) + "O\n");
    console.put(files.input_name + " --> " + files.output_name + "\n");
}

// The map's words follow the reader's locale; the console's stay German.
map_options map_settings(const run_options& options)
{
    return {
        .radius_km = options.map_radius_km.value_or(0),
        .title = options.map_title.value_or(""),
        .time = options.map_time,
        .grid = options.map_grid,
        .page = options.map_paper,
        .language = map_language_of(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")),
        .unit = options.map_unit,
    };
}

// What the program makes of each converted record: its result line, the
// count on the console, the warnings about its numbers, and its dot on the
// map when there is one.
class result_output final : public record_sink {
public:
    result_output(common::text_writer& result, progress_counter& counter, line_warnings& warnings,
                  station_map* chart)
        : result_(result), counter_(counter), warnings_(warnings), chart_(chart)
    {
    }
    bool take(const converted_record& converted) override
    {
        write_result_line(result_, converted.record, converted.course.distance, converted.course.bearing);
        warnings_.note(converted.line, converted.report);
        if (chart_)
            chart_->add(converted);
        counter_.count_line();
        return !result_.failed();
    }

private:
    common::text_writer& result_;
    progress_counter& counter_;
    line_warnings& warnings_;
    station_map* chart_;
};

// Whether the map would replace the list or the result, and which; asked
// while both are open. A map into the device or FIFO that the result goes
// into replaces nothing.
std::string map_would_replace(const std::optional<std::string>& map_name, const run_files& files)
{
    if (!map_name || common::is_written_straight(*map_name))
        return "";
    if (common::same_file(files.input.get(), map_name->c_str()))
        return "ist die Stationsliste";
    return common::same_file(files.output.get(), map_name->c_str()) ? "ist die Ergebnisdatei" : "";
}

// The result file flushed and closed here, so that a failed close is a
// failed write, then the final message or the report of a result file not
// fully written or a list not fully read.
bool finish_files(common::text_writer& console, common::text_writer& result_file, const common::fd_sink& result_sink,
                  const common::text_reader& station_list, const common::fd_source& list_source, run_files& files)
{
    bool written = result_file.flush();
    const bool closed = files.output.close();
    const int write_error = !written ? result_sink.error() : !closed ? errno : 0;
    written = closed && written;
    console.put("\n");
    if (!written) {
        console.put("Error: " + files.output_name + " konnte nicht vollstaendig geschrieben werden\n");
        // Without a failed write, the result could not be emptied.
        common::report_reason(files.output_name,
                              write_error != 0 ? common::system_reason(write_error) : files.output_reason);
    }
    if (station_list.failed()) {
        console.put("Error: " + files.input_name + " konnte nicht vollstaendig gelesen werden\n");
        common::report_reason(files.input_name, list_read_reason(list_source));
    }
    if (!written || station_list.failed())
        return false;
    console.put("Konvertierung beendet\n");
    return true;
}

// The map after the run, replacing an old one only when complete (or
// straight into a device, a FIFO or standard output, after the console's
// lines); one that would replace the list or the result is not written at
// all.
bool write_map(const std::string& name, const station_map& chart, const std::string& would_replace)
{
    std::string reason = would_replace;
    if (reason.empty()) {
        common::console().flush();
        common::output_file file(name);
        if (file.is_open()) {
            common::fd_sink sink(file.get());
            common::text_writer out(sink);
            chart.write(out);
            if (out.flush() && file.commit())
                return true;
            reason = common::system_reason(sink.error() != 0 ? sink.error() : file.error());
        } else {
            reason = common::system_reason(file.error());
        }
    }
    common::console().put("Error: " + name + " konnte nicht geschrieben werden\n");
    common::report_reason(name, reason);
    return false;
}

// The warnings about the list's numbers, on standard error; false where
// --strict makes them fail the run.
bool report_warnings(const line_warnings& warnings, const std::string& input_name, bool strict)
{
    common::text_writer& errors = common::error_console();
    warnings.write(errors, input_name);
    if (!strict || warnings.lines() == 0)
        return true;
    errors.put("Error: " + std::to_string(warnings.lines()) + " Zeilen nicht wie geschrieben gelesen\n");
    return false;
}

// The conversion: the steps of the run, in order.
int convert(const run_options& options)
{
    common::text_writer& console = common::console();

    // 1. Banner.
    console.put("Konvertierung VUR-Datenbank V1.0\n");

    // 2, 3. File names (names beyond the second are ignored), then both
    // files opened before either result is looked at.
    run_files files = open_run_files(options.names);

    // 4, 5. Open failures.
    if (!files.input.is_open()) {
        console.put("Error: " + files.input_name + " konnte nicht zum Lesen geoeffnet werden\n");
        common::report_reason(files.input_name, files.input_reason);
        return 1;
    }
    if (!files.output.is_open()) {
        console.put("Error: " + files.output_name + " konnte nicht zum Schreiben geoeffnet werden\n");
        common::report_reason(files.output_name, files.output_reason);
        return 1;
    }

    // 6. Header.
    common::fd_source input_source(files.input.get());
    common::text_reader station_list(input_source);
    const std::optional<station_header> header = accepted_header(station_list, input_source, files.input_name);
    if (!header)
        return 1;

    // 7. Own position and the two file names.
    show_own_position(console, *header, files);

    // 8. Records.
    common::fd_sink output_sink(files.output.get());
    common::text_writer result_file(output_sink);
    // A descriptor's file (`>> run.log` through /dev/stdout) keeps its lines.
    if (!files.output_straight && !common::empty_file(files.output.get())) {
        files.output_reason = common::system_reason(errno);
        result_file.fail();
    }
    progress_counter converted_lines(console, common::console_is_terminal());
    line_warnings warnings;
    std::optional<station_map> chart;
    if (options.map_name)
        chart.emplace(header->own_position, header->locator_as_typed, map_settings(options));
    result_output results(result_file, converted_lines, warnings, chart ? &*chart : nullptr);
    if (!result_file.failed())
        convert_records(station_list, header->own_position, results);

    // 9. Final message, or the report of a result file not fully written
    // or a list not fully read; then the map, and last the warnings, so
    // that they never come between the counts.
    converted_lines.finish();
    const std::string map_refused = map_would_replace(options.map_name, files);
    const bool files_done = finish_files(console, result_file, output_sink, station_list, input_source, files);
    const bool map_written = !chart || write_map(*options.map_name, *chart, map_refused);
    console.flush();
    const bool warnings_pass = report_warnings(warnings, files.input_name, options.strict);

    // 10. The result file was closed at step 9, where a failed close is
    // reported; the list closes as it goes out of scope.
    return files_done && map_written && warnings_pass ? 0 : 1;
}

// The usage lines after the message of a wrong call; nothing was touched.
const char usage_lines[] = "Aufruf: DIVAVIV [OPTIONEN] [EINGABE [AUSGABE]]\n"
                           "       DIVAVIV --import LOG.adi [LOCATOR] [--country LAENDERDATEI] [AUSWAHL] [--map KARTE]\n"
                           "       DIVAVIV --import LAENDERDATEI LOCATOR [--needed LOG.adi [AUSWAHL]] [--map KARTE]\n";

int usage_error()
{
    common::error_console().put(usage_lines);
    return 2;
}

void usage(common::text_writer& console)
{
    console.put(usage_lines);
    console.put("Rechnet eine Stationsliste (EINGABE, sonst VUR.DAT) in Entfernung (km) und\n"
                "Richtung (Grad) vom eigenen Locator um und schreibt AUSGABE (sonst VUR.ERG).\n"
                "Erste Zeile der Liste: \"My QTH : JO40HD\"; der Locator hat 4, 6, 8 oder 10\n"
                "Zeichen (JO40, JO40HD, JO40HD27, JO40HD27LK). Jede weitere Zeile:\n"
                "Kennung:Name:CQ-Zone:Breite:Laenge:ITU-Zone (Laenge nach Osten positiv).\n"
                "Dateinamen (nicht Verzeichnisse) werden in Grossbuchstaben gewandelt, ausser\n"
                "wo AUSGABE ein Geraet oder eine FIFO nennt (/dev/null) und es keine Datei\n"
                "des gewandelten Namens gibt.\n"
                "Zahlen, die nicht wie geschrieben gelesen wurden, meldet eine Warnung am Ende.\n"
                "Optionen duerfen vor und hinter den Namen stehen; nach -- ist alles ein Name.\n"
                "  --map KARTE    zeichnet dazu die Stationen in eine Azimutalkarte um den\n"
                "                 eigenen Standort (SVG, Name wie angegeben; auch --map=KARTE;\n"
                "                 - ist die Standardausgabe); ihre Woerter sind englisch,\n"
                "                 wenn LC_ALL, LC_MESSAGES oder LANG (das erste gesetzte) mit\n"
                "                 en beginnt; mit --import das Eingelesene, statt die Liste zu\n"
                "                 schreiben: bestaetigt (gefuellt) oder nur gearbeitet (hohl),\n"
                "                 Kreis am eigenen Standort, Raute nach der Laenderdatei\n"
                "  --radius KM    die Karte nur bis KM vom eigenen Standort (100 bis 20015)\n"
                "  --title TEXT   eine Titelzeile fuer die Karte, etwa das eigene Rufzeichen\n"
                "  --time ZEIT    die Nachtseite der Erde zu dieser Zeit auf der Karte: UTC wie\n"
                "                 2027-01-03T18:00Z oder 2027-01-03T18:00:00Z (1950 bis 2100),\n"
                "                 oder now fuer jetzt\n"
                "  --grid         das Locator-Gitter auf der Karte, bis 3000 km auch die\n"
                "                 Mittelfelder\n"
                "  --paper SEITE  die Karte als Seite zum Drucken: a4, a3, letter oder\n"
                "                 tabloid, auch mit -landscape; mit Massstab in der Legende\n"
                "  --miles        Entfernungen auf der Karte in Meilen (VUR.ERG bleibt in km)\n"
                "  --strict       Rueckgabewert 1, wenn eine Zeile nicht wie geschrieben\n"
                "                 gelesen wurde\n"
                "  --import DATEI [LOCATOR]\n"
                "                 schreibt eine Stationsliste fuer den LOCATOR, aus der\n"
                "                 Laenderdatei der Logbuecher (cty.csv oder cty.dat) oder dem\n"
                "                 eigenen Log (ADIF, .adi); welches, sagt der Inhalt. Aus dem\n"
                "                 Log: eine Station je Rufzeichen und Standort (LAT/LON, sonst\n"
                "                 GRIDSQUARE); Rufzeichen ohne Standort in allen QSOs kommen\n"
                "                 nach der Laenderdatei zu ihrem Land, ein Eintrag je Land;\n"
                "                 mit den DXCC-Nummern der cty.csv gilt das Feld DXCC des QSOs.\n"
                "                 Ohne LOCATOR gilt das MY_GRIDSQUARE der meisten QSOs des Logs\n"
                "  --country LAENDERDATEI\n"
                "                 die Laenderdatei fuer ein Log, sonst die erste vorhandene von\n");
    for (const char* name : default_country_files)
        console.put(std::string("                 ") + name + "\n");
    console.put("  --output LISTE schreibt die Stationsliste in die Datei LISTE (sonst auf die\n"
                "                 Standardausgabe, mit --map gar nicht), und erst wenn sie\n"
                "                 vollstaendig ist\n"
                "KARTE und LISTE ersetzen eine Datei erst, wenn sie fertig sind, und nur, wenn\n"
                "sie beschrieben werden darf; ein Geraet, eine FIFO, - und /dev/stdout werden\n"
                "direkt beschrieben.\n"
                "  --needed LOG.adi\n"
                "                 mit --import LAENDERDATEI: nur die Laender, zu denen noch\n"
                "                 kein QSO des Logs gehoert; mit den Nummern der cty.csv die\n"
                "                 DXCC-Gebiete (ein QSO mit Sizilien zaehlt fuer Italien);\n"
                "                 mit --map die Karte aller Gebiete: bestaetigt, gearbeitet\n"
                "                 oder noch gesucht (Kreuz)\n"
                "  AUSWAHL        nur die QSOs, fuer die alles Angegebene gilt; von mehreren\n"
                "                 Baendern oder Betriebsarten genuegt eine:\n"
                "  --band BAND    BAND, etwa 20m (--band 20m --band 40m: beide Baender)\n"
                "  --mode ART     MODE oder SUBMODE, etwa FT8 oder FT4\n"
                "  --confirmed    bestaetigt: QSL_RCVD, LOTW_QSL_RCVD oder EQSL_QSL_RCVD ist Y\n"
                "                 oder V\n"
                "  --help, -h     diese Hilfe\n"
                "  --version      Programmversion\n"
                "Beispiel: DIVAVIV --import log.adi --map log.svg\n"
                "Warum eine Datei nicht ging, sagt danach eine Zeile \"Grund: DATEI: ...\" auf\n"
                "der Standardfehlerausgabe.\n"
                "Rueckgabewert: 0 fertig, 1 Datei nicht (vollstaendig) lesbar oder schreibbar,\n"
                "Kopfzeile oder Laenderdatei nicht auswertbar, kein QSO ausgewaehlt,\n"
                "Standardausgabe nicht schreibbar, mit --strict Zeilen nicht wie geschrieben\n"
                "gelesen; 2 Aufruf falsch (auch: LOCATOR fehlt und das Log nennt kein\n"
                "MY_GRIDSQUARE; --needed nennt kein ADIF-Log mit QSOs; --country kein Log).\n");
}

}  // namespace
