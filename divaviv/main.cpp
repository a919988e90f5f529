// SPDX-License-Identifier: MIT
// DIVAVIV: converts a station list into distances and bearings from the own
// locator. The steps of convert() are the steps of the run, in order; run()
// only reads the options and picks the task.
#include "adif_log.h"
#include "console.h"
#include "conversion.h"
#include "country_file.h"
#include "file_descriptor.h"
#include "geometry.h"
#include "line_warnings.h"
#include "log_stations.h"
#include "program_arguments.h"
#include "progress_counter.h"
#include "replacement_file.h"
#include "run_options.h"
#include "station_list.h"
#include "station_map.h"
#include "text_basics.h"
#include "text_reader.h"
#include "text_writer.h"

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
        name[i] = common::ascii_upper(name[i]);
    return name;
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

// Where Debian's package hamradio-files puts the country file.
#define DIVAVIV_COUNTRY_FILE "/usr/share/hamradio-files/cty.dat"
const char default_country_file[] = DIVAVIV_COUNTRY_FILE;

const char usage_lines[] = "Aufruf: DIVAVIV [OPTIONEN] [EINGABE [AUSGABE]]\n"
                           "       DIVAVIV --import LOG.adi [LOCATOR] [--country LAENDERDATEI] [AUSWAHL]\n"
                           "       DIVAVIV --import LAENDERDATEI LOCATOR [--needed LOG.adi [AUSWAHL]]\n";

void usage(common::text_writer& console)
{
    console.put(usage_lines);
    console.put("Rechnet eine Stationsliste (EINGABE, sonst VUR.DAT) in Entfernung (km) und\n"
                "Richtung (Grad) vom eigenen Locator um und schreibt AUSGABE (sonst VUR.ERG).\n"
                "Erste Zeile der Liste: \"My QTH : JO40HD\"; der Locator hat 4, 6, 8 oder 10\n"
                "Zeichen (JO40, JO40HD, JO40HD27, JO40HD27LK). Jede weitere Zeile:\n"
                "Kennung:Name:CQ-Zone:Breite:Laenge:ITU-Zone (Laenge nach Osten positiv).\n"
                "Dateinamen (nicht Verzeichnisse) werden in Grossbuchstaben gewandelt.\n"
                "Zahlen, die nicht wie geschrieben gelesen wurden, meldet eine Warnung am Ende.\n"
                "Optionen duerfen vor und hinter den Namen stehen; nach -- ist alles ein Name.\n"
                "  --map KARTE    zeichnet dazu die Stationen in eine Azimutalkarte um den\n"
                "                 eigenen Standort (SVG, Name wie angegeben; auch --map=KARTE)\n"
                "  --radius KM    die Karte nur bis KM vom eigenen Standort (100 bis 20015)\n"
                "  --title TEXT   eine Titelzeile fuer die Karte, etwa das eigene Rufzeichen\n"
                "  --strict       Rueckgabewert 1, wenn eine Zeile nicht wie geschrieben\n"
                "                 gelesen wurde\n"
                "  --import DATEI [LOCATOR]\n"
                "                 schreibt eine Stationsliste fuer den LOCATOR, aus der\n"
                "                 Laenderdatei der Logbuecher (cty.dat) oder dem eigenen Log\n"
                "                 (ADIF, .adi); welches von beiden, sagt der Inhalt. Aus dem\n"
                "                 Log: eine Station je Rufzeichen und Standort (LAT/LON, sonst\n"
                "                 GRIDSQUARE); Rufzeichen ohne Standort in allen QSOs kommen\n"
                "                 nach der Laenderdatei zu ihrem Land, ein Eintrag je Land.\n"
                "                 Ohne LOCATOR gilt das MY_GRIDSQUARE der meisten QSOs des Logs\n"
                "  --country LAENDERDATEI\n"
                "                 die Laenderdatei fuer ein Log, sonst\n"
                "                 " DIVAVIV_COUNTRY_FILE ", wo vorhanden\n"
                "  --output LISTE schreibt die Stationsliste in die Datei LISTE (sonst auf die\n"
                "                 Standardausgabe), und erst wenn sie vollstaendig ist\n"
                "  --needed LOG.adi\n"
                "                 mit --import LAENDERDATEI: nur die Laender, zu denen noch\n"
                "                 kein QSO des Logs gehoert\n"
                "  AUSWAHL        nur die QSOs, fuer die alles Angegebene gilt:\n"
                "  --band BAND    BAND, etwa 20m\n"
                "  --mode ART     MODE oder SUBMODE, etwa FT8 oder FT4\n"
                "  --confirmed    bestaetigt: QSL_RCVD, LOTW_QSL_RCVD oder EQSL_QSL_RCVD ist Y\n"
                "                 oder V\n"
                "  --help, -h     diese Hilfe\n"
                "  --version      Programmversion\n"
                "Beispiel: DIVAVIV --import log.adi --output LOG.DAT\n"
                "          DIVAVIV LOG.DAT LOG.ERG --map log.svg\n"
                "Rueckgabewert: 0 fertig, 1 Datei nicht (vollstaendig) lesbar oder schreibbar,\n"
                "Kopfzeile oder Laenderdatei nicht auswertbar, Standardausgabe nicht\n"
                "schreibbar, mit --strict Zeilen nicht wie geschrieben gelesen; 2 Aufruf falsch\n"
                "(auch: LOCATOR fehlt und das Log nennt kein MY_GRIDSQUARE).\n");
}

// What --import is asked to do; the names as typed.
struct import_request {
    std::string file;
    std::optional<std::string> locator;       // none: MY_GRIDSQUARE of the log
    std::optional<std::string> country_file;  // for a log; none: the default, where present
    std::optional<std::string> output;        // none: standard output
    std::optional<std::string> needed_log;
    qso_selection selection;

    bool selects() const { return !selection.band.empty() || !selection.mode.empty() || selection.confirmed; }
};

// What an import found, on standard error, its summary (if any) after the
// findings; true when it has records to write.
bool report(const import_result& result, const std::string& file_name, const std::string& summary = {})
{
    common::text_writer& errors = common::error_console();
    for (const import_finding& finding : result.findings)
        errors.put("Warnung: " + file_name + " QSO " + std::to_string(finding.qso) +
                   (finding.call.empty() ? "" : " (" + finding.call + ")") + ": " + finding.what + "\n");
    if (result.findings_not_kept > 0)
        errors.put("Warnung: " + std::to_string(result.findings_not_kept) + " weitere QSOs ausgelassen oder mit Zweifel\n");
    if (!summary.empty())
        errors.put(summary + "\n");
    const import_error& error = result.error;
    switch (error.what_kind) {
    case import_error::kind::none:
        return true;
    case import_error::kind::unreadable:
        errors.put("Error: " + file_name + " konnte nicht vollstaendig gelesen werden\n");
        break;
    case import_error::kind::syntax:
        errors.put("Error: " + file_name + " " + error.unit + " " + std::to_string(error.at) + ": " + error.what + "\n");
        break;
    case import_error::kind::empty:
        errors.put("Error: " + file_name + " " + error.what + "\n");
        break;
    }
    return false;
}

std::string qsos_text(std::int64_t count) { return std::to_string(count) + (count == 1 ? " QSO" : " QSOs"); }

// How many of a log's QSOs were read and selected: "log.adi: 528 QSOs, 97 ausgewaehlt".
std::string qsos_read(const std::string& file_name, const import_request& request, const qso_counts& qsos)
{
    return file_name + ": " + qsos_text(qsos.read) +
           (request.selects() ? ", " + std::to_string(qsos.selected) + " ausgewaehlt" : "");
}

// A file read by the import, open, with its name.
struct input_file {
    std::string name;
    common::file_descriptor file;
};

// A command line that only the files' content shows to be wrong: nothing
// has been written.
int content_usage_error(const std::string& message)
{
    common::error_console().put("Error: " + message + "\n");
    common::error_console().put(usage_lines);
    return 2;
}

// Whether the list may be written with this input open, or why not: it
// would overwrite it.
bool kept_apart(const input_file& input, const import_request& request)
{
    common::text_writer& errors = common::error_console();
    const std::string& name = input.name;
    if (request.output && common::same_file(input.file.get(), request.output->c_str())) {
        errors.put("Error: --output " + *request.output + " ist die gelesene Datei " + name +
                   ", sie wuerde ueberschrieben\n");
        return false;
    }
    if (!request.output && common::same_file(1, name.c_str())) {
        errors.put("Error: die Standardausgabe ist " + name + " selbst, sie wuerde ueberschrieben\n");
        return false;
    }
    return true;
}

// Opens an input of the import, or reports why it cannot be read or would
// be overwritten by the list.
bool open_input(const std::string& name, const import_request& request, input_file& input)
{
    input = {name, common::open_file(name.c_str(), common::open_mode::read_stream)};
    if (!input.file.is_open()) {
        common::error_console().put("Error: " + name + " konnte nicht zum Lesen geoeffnet werden\n");
        return false;
    }
    return kept_apart(input, request);
}

// The country file's table, read whole; false when it was reported as unusable.
bool read_countries(input_file& input, country_table& table)
{
    common::fd_source source(input.file.get());
    common::text_reader reader(source);
    return report(read_country_file(reader, table), input.name);
}

// The list: the own locator's header, then the records.
bool write_list(const std::string& locator, const std::vector<std::string>& records,
                const std::optional<std::string>& output)
{
    auto put = [&](common::text_writer& list) {
        list.put("My QTH : " + locator + "\n");
        for (const std::string& record : records)
            list.put_line(record);
    };
    if (!output) {
        put(common::console());
        return true;  // a failed standard output is reported at the end
    }
    common::replacement_file file(output->c_str());
    bool written = file.is_open();
    if (written) {
        common::fd_sink sink(file.get());
        common::text_writer list(sink);
        put(list);
        written = list.flush() && file.commit();
    }
    if (!written)
        common::error_console().put("Error: " + *output + " konnte nicht geschrieben werden\n");
    return written;
}

// The stations of an ADIF log, placed by the country file where they have
// no position of their own.
int import_log(input_file& log, common::replay_source& source, const import_request& request)
{
    common::text_writer& errors = common::error_console();
    if (request.needed_log)
        return content_usage_error("--needed braucht die Laenderdatei als --import, " + log.name + " ist ein ADIF-Log");
    // The default is used where it is there; a file named must be there.
    country_table countries;
    input_file country;
    if (request.country_file) {
        if (!open_input(*request.country_file, request, country))
            return 1;
    } else {
        country = {default_country_file, common::open_file(default_country_file, common::open_mode::read_stream)};
        if (country.file.is_open() && !kept_apart(country, request))
            return 1;
    }
    const bool with_countries = country.file.is_open();
    if (with_countries) {
        if (!read_countries(country, countries))
            return 1;
    } else {
        errors.put(std::string("Hinweis: ohne Laenderdatei werden nur QSOs mit eigenem Standort eingetragen; "
                               "--country DATEI gibt eine an (sonst ") +
                   default_country_file + ", Debian-Paket hamradio-files)\n");
    }
    const import_result result = read_log_stations(source, with_countries ? &countries : nullptr, request.selection);
    const qso_counts& qsos = result.qsos;
    const bool read = !result.failed() || result.error.what_kind == import_error::kind::empty;
    if (!report(result, log.name,
                read ? qsos_read(log.name, request, qsos) + ": " + std::to_string(qsos.own_position) +
                           " am eigenen Standort, " + std::to_string(qsos.by_country) + " nach der Laenderdatei, " +
                           std::to_string(qsos.not_placed) + " nicht eingetragen"
                     : ""))
        return 1;
    std::string locator = request.locator.value_or(result.own_locator);
    if (locator.empty())
        return content_usage_error(log.name + " nennt kein MY_GRIDSQUARE: der eigene LOCATOR fehlt");
    if (!request.locator)
        errors.put("Eigener Locator aus dem Log: " + locator + " (MY_GRIDSQUARE in " +
                   std::to_string(result.own_locator_qsos) + " von " + std::to_string(result.qsos.read) + " QSOs)\n");
    return write_list(locator, result.records, request.output) ? 0 : 1;
}

// The entities of a country file, or those of them that a log still needs.
int import_countries(input_file& country, common::replay_source& source, const import_request& request)
{
    if (!request.locator)
        return content_usage_error("--import " + country.name + " braucht den eigenen LOCATOR");
    if (request.country_file)
        return content_usage_error("--country gilt fuer ein ADIF-Log; " + country.name +
                                   " ist selbst die Laenderdatei");
    if (request.selects() && !request.needed_log)
        return content_usage_error("--band, --mode und --confirmed waehlen QSOs eines Logs "
                                   "(--import LOG.adi oder --needed LOG.adi)");
    country_table countries;
    common::text_reader reader(source);
    import_result result = read_country_file(reader, countries);
    if (!report(result, country.name))
        return 1;
    if (request.needed_log) {
        input_file log;
        if (!open_input(*request.needed_log, request, log))
            return 1;
        common::fd_source log_source(log.file.get());
        result = read_needed_entities(log_source, countries, request.selection);
        const qso_counts& qsos = result.qsos;
        const std::size_t entities = countries.entities.size(), needed = result.records.size();
        if (!report(result, log.name,
                    result.failed() ? ""
                                    : qsos_read(log.name, request, qsos) + ": " + std::to_string(entities - needed) +
                                          " von " + std::to_string(entities) + " Laendern gearbeitet, " +
                                          std::to_string(needed) + " noch gesucht" +
                                          (qsos.not_placed > 0 ? ", " + qsos_text(qsos.not_placed) + " ohne Land"
                                                               : "")))
            return 1;
    }
    return write_list(*request.locator, result.records, request.output) ? 0 : 1;
}

// --import: the country file or the ADIF log whole, checked, then the
// station list on standard output or into --output; on any error nothing
// at all is written there. Which of the two a file is, its start tells.
int import_station_list(const import_request& request, const common::standard_streams& streams)
{
    common::text_writer& errors = common::error_console();
    locator_position own;
    if (request.locator && !parse_locator(*request.locator, own)) {
        errors.put("Error: 'My QTH : " + *request.locator + "' nicht auswertbar\n");
        return 1;
    }
    // The list is the product: it must not vanish into the null device.
    if (!request.output && streams.output_was_closed) {
        errors.put("Error: die Standardausgabe ist geschlossen, die Stationsliste ginge verloren\n");
        return 1;
    }
    input_file input;
    if (!open_input(request.file, request, input))
        return 1;
    common::fd_source file_source(input.file.get());
    common::replay_source source(file_source, adif_sniff_bytes);
    if (source.start_failed()) {
        errors.put("Error: " + input.name + " konnte nicht vollstaendig gelesen werden\n");
        return 1;
    }
    return looks_like_adif(source.start()) ? import_log(input, source, request)
                                           : import_countries(input, source, request);
}

// The conversion: the steps of the run, in order.
int convert(const run_options& options)
{
    common::text_writer& console = common::console();

    // 1. Banner.
    console.put("Konvertierung VUR-Datenbank V1.0\n");

    // 2. File names; names beyond the second are ignored.
    const std::vector<std::string_view>& names = options.names;
    std::string input_name = names.size() > 0 ? dos_name(names[0]) : "VUR.DAT";
    std::string output_name = names.size() > 1 ? dos_name(names[1]) : "VUR.ERG";

    // 3. Both files are opened before either result is looked at, so the
    // result file is created whenever it can be; it is emptied only once
    // the header has been accepted, so that a run that has nothing to write
    // leaves an old result (or a list named in its place) as it was. A
    // directory cannot be read as a station list. A result file that is the
    // station list itself is never opened.
    common::file_descriptor input = common::open_file(input_name.c_str(), common::open_mode::read_stream);
    // Where no list of the DOS name is there, one of the name as typed is
    // read: a system that tells case apart may hold calls.dat, not CALLS.DAT.
    if (!input.is_open() && names.size() > 0 && input_name != names[0]) {
        common::file_descriptor as_typed = common::open_file(std::string(names[0]).c_str(), common::open_mode::read_stream);
        if (as_typed.is_open()) {
            input = std::move(as_typed);
            input_name = names[0];
        }
    }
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

    // 6. Header.
    common::fd_source input_source(input.get());
    common::text_reader station_list(input_source);
    station_header header;
    switch (read_header(station_list, header)) {
    case header_result::accepted:
        break;
    case header_result::rejected:
        console.put("Error: 'My QTH : ......' in VUR.DAT nicht auswertbar\n");
        return 1;
    case header_result::unreadable:
        console.put("Error: " + input_name + " konnte nicht vollstaendig gelesen werden\n");
        return 1;
    }

    // 7. Own position and the two file names.
    const locator_position& own = header.own_position;
    const std::string own_line = "Eigener Locator: " + header.locator_as_typed + " = " + common::fixed_point(own.latitude, 2) +
                                 "N " + common::fixed_point(own.longitude, 2) + "O";
    console.put(own_line + "\n");
    console.put(input_name + " --> " + output_name + "\n");

    // 8. Records.
    common::fd_sink output_sink(output.get());
    common::text_writer result_file(output_sink);
    if (!common::empty_file(output.get()))
        result_file.fail();
    progress_counter converted_lines(console, common::console_is_terminal());
    line_warnings warnings;
    std::optional<station_map> chart;
    if (options.map_name) {
        map_options map_settings;
        map_settings.radius_km = options.map_radius_km.value_or(0);
        map_settings.title = options.map_title.value_or("");
        chart.emplace(own, header.locator_as_typed, map_settings);
    }
    result_output results(result_file, converted_lines, warnings, chart ? &*chart : nullptr);
    if (!result_file.failed())
        convert_records(station_list, own, results);

    // 9. Final message, or the report of a result file not fully written
    // or a list not fully read.
    converted_lines.finish();
    const char* map_name = options.map_name ? options.map_name->c_str() : nullptr;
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
    common::text_writer& errors = common::error_console();
    warnings.write(errors, input_name);
    const bool strict_failed = options.strict && warnings.lines() > 0;
    if (strict_failed)
        errors.put("Error: " + std::to_string(warnings.lines()) + " Zeilen nicht wie geschrieben gelesen\n");

    // 10. The files close as they go out of scope.
    return written && !station_list.failed() && map_written && !strict_failed ? 0 : 1;
}

int run(int argc, char** argv, const common::standard_streams& streams)
{
    const run_options options = parse_run_options(std::vector<std::string_view>(argv + 1, argv + argc));
    // A command line that cannot be used touches no file.
    if (!options.error.empty()) {
        common::error_console().put(options.error);
        common::error_console().put(usage_lines);
        return 2;
    }
    switch (options.what) {
    case run_options::task::help:
        usage(common::console());
        return 0;
    case run_options::task::version:
        common::console().put("DIVAVIV " PMS_TOOLS_VERSION "\n");
        return 0;
    case run_options::task::import: {
        import_request request{std::string(options.names[0]), std::nullopt, options.country_file, options.output,
                               options.needed_log, {options.band, options.mode, options.confirmed}};
        if (options.names.size() > 1)
            request.locator = std::string(options.names[1]);
        return import_station_list(request, streams);
    }
    case run_options::task::convert:
        break;
    }
    return convert(options);
}

}  // namespace

int main(int argc, char** argv)
{
    const common::standard_streams streams = common::prepare_standard_streams();
    common::use_utf8_arguments(argc, argv);
    return common::finish_console(run(argc, argv, streams), "Error: Standardausgabe konnte nicht geschrieben werden\n",
                                  1);
}
