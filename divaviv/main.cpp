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
            chart_->add(converted.record, converted.course, converted.report.any());
        counter_.count_line();
        return !result_.failed();
    }

private:
    common::text_writer& result_;
    progress_counter& counter_;
    line_warnings& warnings_;
    station_map* chart_;
};

const char usage_lines[] = "Aufruf: DIVAVIV [OPTIONEN] [EINGABE [AUSGABE]]\n"
                           "       DIVAVIV --import LAENDERDATEI|LOG.adi LOCATOR > VUR.DAT\n";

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
                "  --import       schreibt aus der Laenderdatei der Logbuecher (cty.dat) oder\n"
                "                 dem eigenen Log (ADIF, .adi) eine Stationsliste fuer den\n"
                "                 LOCATOR auf die Standardausgabe; welches von beiden, sagt\n"
                "                 der Inhalt. Aus dem Log: eine Station je Rufzeichen und\n"
                "                 Standort (LAT/LON, sonst GRIDSQUARE), Name aus QTH, NAME\n"
                "                 oder COUNTRY, Zonen aus CQZ und ITUZ\n"
                "  --help, -h     diese Hilfe\n"
                "  --version      Programmversion\n"
                "Rueckgabewert: 0 fertig, 1 Datei nicht (vollstaendig) lesbar oder schreibbar,\n"
                "Kopfzeile oder Laenderdatei nicht auswertbar, Standardausgabe nicht\n"
                "schreibbar, mit --strict Zeilen nicht wie geschrieben gelesen; 2 Aufruf falsch.\n");
}

// The records of a country file, or a read or syntax error reported.
bool read_country_records(common::byte_source& source, const std::string& file_name,
                          std::vector<std::string>& records)
{
    common::text_writer& errors = common::error_console();
    common::text_reader reader(source);
    country_file_error error;
    const bool parsed = read_country_file(reader, records, error);
    // A read error ends the lines early; what it left unfinished is no syntax error.
    if (reader.failed()) {
        errors.put("Error: " + file_name + " konnte nicht vollstaendig gelesen werden\n");
        return false;
    }
    if (!parsed) {
        errors.put("Error: " + file_name + " Zeile " + std::to_string(error.line) + ": " + error.what + "\n");
        return false;
    }
    if (records.empty()) {
        errors.put("Error: " + file_name + " enthaelt keinen Eintrag\n");
        return false;
    }
    return true;
}

// The stations of an ADIF log, and a warning for each QSO passed over.
bool read_log_records(common::byte_source& source, const std::string& file_name, std::vector<std::string>& records)
{
    common::text_writer& errors = common::error_console();
    adif_log log = read_adif_log(source);
    switch (log.outcome) {
    case adif_outcome::read_failed:
        errors.put("Error: " + file_name + " konnte nicht vollstaendig gelesen werden\n");
        return false;
    case adif_outcome::format_error:
        errors.put("Error: " + file_name + " Byte " + std::to_string(log.error_byte) + ": " + log.error + "\n");
        return false;
    case adif_outcome::no_position:
    case adif_outcome::stations:
        break;
    }
    for (const adif_finding& finding : log.findings)
        errors.put("Warnung: " + file_name + " QSO " + std::to_string(finding.qso) +
                   (finding.call.empty() ? "" : " (" + finding.call + ")") + ": " + finding.what + "\n");
    if (log.findings_not_kept > 0)
        errors.put("Warnung: " + std::to_string(log.findings_not_kept) + " weitere QSOs ausgelassen oder mit Zweifel\n");
    if (log.outcome == adif_outcome::no_position) {
        errors.put("Error: " + file_name + " enthaelt keinen Standort\n");
        return false;
    }
    records = std::move(log.records);
    return true;
}

// --import: the country file or the ADIF log whole, checked, then the
// station list on standard output; on any error nothing at all is written
// there. Which of the two a file is, its start tells.
int import_station_list(const std::string& file_name, const std::string& locator,
                        const common::standard_streams& streams)
{
    common::text_writer& errors = common::error_console();
    locator_position own;
    if (!parse_locator(locator, own)) {
        errors.put("Error: 'My QTH : " + locator + "' nicht auswertbar\n");
        return 1;
    }
    // The list is the product: it must not vanish into the null device.
    if (streams.output_was_closed) {
        errors.put("Error: die Standardausgabe ist geschlossen, die Stationsliste ginge verloren\n");
        return 1;
    }
    common::file_descriptor file = common::open_file(file_name.c_str(), common::open_mode::read_stream);
    if (!file.is_open()) {
        errors.put("Error: " + file_name + " konnte nicht zum Lesen geoeffnet werden\n");
        return 1;
    }
    if (common::same_file(1, file_name.c_str())) {
        errors.put("Error: die Standardausgabe ist " + file_name + " selbst, sie wuerde ueberschrieben\n");
        return 1;
    }
    common::fd_source file_source(file.get());
    common::replay_source source(file_source, adif_sniff_bytes);
    std::vector<std::string> records;
    const bool read = looks_like_adif(source.start()) ? read_log_records(source, file_name, records)
                                                      : read_country_records(source, file_name, records);
    if (!read)
        return 1;
    common::text_writer& list = common::console();
    list.put("My QTH : " + locator + "\n");
    for (const std::string& record : records)
        list.put_line(record);
    return 0;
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
    case run_options::task::import:
        return import_station_list(std::string(options.names[0]), std::string(options.names[1]), streams);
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
