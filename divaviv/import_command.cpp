// SPDX-License-Identifier: MIT
#include "import_command.h"

#include "country_file.h"
#include "file_descriptor.h"
#include "geometry.h"
#include "input_form.h"
#include "list_map.h"
#include "output_file.h"
#include "station_list.h"
#include "text_reader.h"
#include "text_writer.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace divaviv {
namespace {

// Why a file could not be read to its end, where the system or its size
// tells.
void report_read_reason(const std::string& name, const common::fd_source& source)
{
    const std::string reason = common::read_reason(source);
    if (!reason.empty())
        common::report_reason(name, reason);
}

// A command line that only the files' content shows to be wrong: nothing
// has been written.
import_end wrong_call(const std::string& message)
{
    common::error_console().put("Error: " + message + "\n");
    return import_end::wrong_call;
}

// What an import found, on standard error, its summary (if any) after the
// findings, then what stopped it, with `detail` after a log's lack of QSOs.
void report(const import_result& result, const std::string& file_name, const std::string& summary = {},
            const std::string& detail = {})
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
        break;
    case import_error::kind::unreadable:
        errors.put("Error: " + file_name + " konnte nicht vollstaendig gelesen werden\n");
        break;
    case import_error::kind::syntax:
        errors.put("Error: " + file_name + " " + error.unit + " " + std::to_string(error.at) + ": " + error.what + "\n");
        break;
    case import_error::kind::empty:
        errors.put("Error: " + file_name + " " + error.what + detail + "\n");
        break;
    }
}

// What the log holds of one kind of value: "; BAND im Log: 20M, 40M".
std::string values_in_log(const char* field, const log_values& values)
{
    if (values.seen.empty())
        return std::string("; kein ") + field + " im Log";
    std::string text = std::string("; ") + field + " im Log: ";
    for (const std::string& value : values.seen)
        text += (&value == &values.seen.front() ? "" : ", ") + value;
    return values.more ? text + " und weitere" : text;
}

// Why a selection kept no QSO, in what the log holds where the selection asked.
std::string nothing_selected(const import_result& result, const qso_selection& selection)
{
    if (result.error.what_kind != import_error::kind::empty || result.qsos.read == 0 || result.qsos.selected > 0)
        return {};
    const log_contents& contents = result.contents;
    std::string detail;
    if (!selection.bands.empty())
        detail += values_in_log("BAND", contents.bands);
    if (!selection.modes.empty()) {
        detail += values_in_log("MODE", contents.modes);
        if (!contents.submodes.seen.empty())
            detail += values_in_log("SUBMODE", contents.submodes);
    }
    if (selection.confirmed && !contents.confirmation_fields)
        detail += "; keine Bestaetigung im Log (kein QSL_RCVD, LOTW_QSL_RCVD oder EQSL_QSL_RCVD)";
    return detail;
}

std::string qsos_text(std::int64_t count) { return std::to_string(count) + (count == 1 ? " QSO" : " QSOs"); }

// How many of a log's QSOs were read and selected: "log.adi: 528 QSOs, 97 ausgewaehlt".
std::string qsos_read(const std::string& file_name, const import_request& request, const qso_counts& qsos)
{
    return file_name + ": " + qsos_text(qsos.read) +
           (request.selection.selects() ? ", " + std::to_string(qsos.selected) + " ausgewaehlt" : "");
}

// Where a log's QSOs went: "log.adi: 2899 QSOs: 0 am eigenen Standort,
// 2890 nach der Laenderdatei (2890 nach DXCC-Nummer), 9 nicht eingetragen",
// the QSOs placed by their DXCC field counted where the log has it. Where
// the country file has no numbers to place them by, a note says so once.
std::string log_summary(const std::string& file_name, const import_request& request, const qso_counts& qsos,
                        const country_table* countries, const std::string& country_name)
{
    const bool numbers_used = countries && countries->numbered && qsos.with_number > 0;
    std::string summary = qsos_read(file_name, request, qsos) + ": " + std::to_string(qsos.own_position) +
                          " am eigenen Standort, " + std::to_string(qsos.by_country) + " nach der Laenderdatei" +
                          (numbers_used ? " (" + std::to_string(qsos.by_number) + " nach DXCC-Nummer)" : "") + ", " +
                          std::to_string(qsos.not_placed) + " nicht eingetragen";
    if (countries && !countries->numbered && qsos.with_number > 0)
        summary += "\nHinweis: " + country_name +
                   " hat keine DXCC-Nummern, das Feld DXCC der QSOs bleibt unbenutzt (cty.csv hat sie)";
    return summary;
}

// How many of the entities an award counts a log has worked, and how many
// it still needs: DXCC entities where the country file has their numbers,
// else the file's entries, which a note says once.
std::string needed_summary(const std::string& file_name, const import_request& request, const import_result& needed,
                           const country_table& countries, const std::string& country_name)
{
    const qso_counts& qsos = needed.qsos;
    const std::size_t entities = needed.entities.size(), still_needed = needed.records.size();
    std::string summary = qsos_read(file_name, request, qsos) + ": " + std::to_string(entities - still_needed) +
                          " von " + std::to_string(entities) +
                          (countries.numbered ? " DXCC-Gebieten" : " Laendern") + " gearbeitet, " +
                          std::to_string(still_needed) + " noch gesucht";
    if (countries.numbered && qsos.with_number > 0)
        summary += ", " + qsos_text(qsos.by_number) + " nach DXCC-Nummer";
    if (qsos.not_placed > 0)
        summary += ", " + qsos_text(qsos.not_placed) + " ohne Land";
    if (!countries.numbered)
        summary += "\nHinweis: " + country_name +
                   " hat keine DXCC-Nummern: gezaehlt sind ihre Eintraege, nicht die DXCC-Gebiete" +
                   (qsos.with_number > 0 ? ", und das Feld DXCC der QSOs bleibt unbenutzt" : "") +
                   " (cty.csv hat die Nummern)";
    return summary;
}

// What ADIF's XML form is, and what to do instead.
const char adx_advice[] = "ADX (ADIF als XML), das nicht gelesen wird: bitte als ADI (.adi) exportieren, das kann "
                          "jedes Logprogramm, das ADX schreibt";

// Why a file given as a log is none, or nothing where it is one.
std::optional<std::string> no_log(input_form form)
{
    switch (form) {
    case input_form::adif:
        return std::nullopt;
    case input_form::adx:
        return std::string("ist ") + adx_advice;
    case input_form::country_dat:
    case input_form::country_csv:
        return "ist eine Laenderdatei";
    case input_form::not_text:
        return "ist keine Textdatei";
    case input_form::blank:
        return "ist leer";
    }
    return std::nullopt;
}

bool lists_on_standard_output(const import_request& request) { return !request.output && !request.map; }

// Whether --output or --map names standard output: "-", or a name of it.
bool names_standard_output(const std::optional<std::string>& name)
{
    return name && (*name == "-" || common::same_file(1, name->c_str()));
}

// Where a name that is not there yet would be made: its folder resolved
// ("." and "..", links), or nothing where that cannot be told.
std::optional<std::filesystem::path> place_of(const std::string& name)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::path(std::u8string(name.begin(), name.end())), error);
    if (error)
        return std::nullopt;
    fs::path place = fs::weakly_canonical(absolute, error);
    return error ? std::nullopt : std::optional<fs::path>(std::move(place));
}

// Whether --map and --output name one file that would be replaced: the
// one of them that is there is asked, else where each would be made
// (so that ./L.DAT is L.DAT). What is written into as it is (a device, a
// FIFO, "-") takes both.
bool one_file(const std::string& a, const std::string& b)
{
    if (a == "-" || b == "-" || common::is_written_straight(a) || common::is_written_straight(b))
        return false;
    for (const auto& [there, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        const common::file_descriptor file = common::open_file(there->c_str(), common::open_mode::read_stream);
        if (file.is_open())
            return common::same_file(file.get(), other->c_str());
    }
    const std::optional<std::filesystem::path> place_a = place_of(a), place_b = place_of(b);
    return place_a && place_b ? *place_a == *place_b : a == b;
}

// A file read by the import, with its name; closed where a file that may
// be missing was not there.
struct input_file {
    std::string name;
    common::file_descriptor file;
};

// Whether the list may be written with this input open: not where it
// would overwrite it.
bool kept_apart(const input_file& input, const import_request& request)
{
    common::text_writer& errors = common::error_console();
    const std::string& name = input.name;
    for (const auto& [option, written] : {std::pair{"--output", &request.output}, std::pair{"--map", &request.map}})
        if (*written && common::same_file(input.file.get(), (*written)->c_str())) {
            errors.put(std::string("Error: ") + option + ' ' + **written + " ist die gelesene Datei " + name +
                       ", sie wuerde ueberschrieben\n");
            return false;
        }
    if ((lists_on_standard_output(request) || request.output == "-" || request.map == "-") &&
        common::same_file(1, name.c_str())) {
        errors.put("Error: die Standardausgabe ist " + name + " selbst, sie wuerde ueberschrieben\n");
        return false;
    }
    return true;
}

// An input of the import, open; nothing where it cannot be read or would be
// overwritten by the list.
std::optional<input_file> open_input(const std::string& name, const import_request& request)
{
    input_file input{name, common::open_file(name.c_str(), common::open_mode::read_stream)};
    if (!input.file.is_open()) {
        const int error = errno;
        common::error_console().put("Error: " + name + " konnte nicht zum Lesen geoeffnet werden\n");
        common::report_reason(name, common::system_reason(error));
        return std::nullopt;
    }
    if (!kept_apart(input, request))
        return std::nullopt;
    return input;
}

// The country file for a log: one named must be there; of the defaults the
// first that is there is used, and none is open where none is.
std::optional<input_file> open_country_file(const import_request& request)
{
    if (request.country_file)
        return open_input(*request.country_file, request);
    input_file country;
    for (const char* name : default_country_files) {
        country = {name, common::open_file(name, common::open_mode::read_stream)};
        if (country.file.is_open())
            break;
    }
    if (country.file.is_open() && !kept_apart(country, request))
        return std::nullopt;
    return country;
}

// A file's first bytes read ahead, to tell its form, and handed out again.
// False where reading them failed, which it reports.
bool read_start(const input_file& input, common::replay_source& source, const common::fd_source& file)
{
    if (!source.start_failed())
        return true;
    common::error_console().put("Error: " + input.name + " konnte nicht vollstaendig gelesen werden\n");
    report_read_reason(input.name, file);
    return false;
}

// The country file's table, read whole; nothing where it is unusable.
std::optional<country_table> read_countries(const input_file& country, common::byte_source& source)
{
    common::text_reader reader(source);
    country_table table;
    const import_result result = read_country_file(reader, table);
    report(result, country.name);
    if (result.failed())
        return std::nullopt;
    return table;
}

// A product written by `put` into `name` as output_file.h writes it: a file
// replaced only once it is complete, or a device or FIFO written straight;
// what failed reported with its reason.
template <typename Put>
bool write_whole(const std::string& name, Put put)
{
    common::output_file file(name);
    int error = file.error();
    if (file.is_open()) {
        common::fd_sink sink(file.get());
        common::text_writer out(sink);
        if (put(out) && out.flush() && file.commit())
            return true;
        error = sink.error() != 0 ? sink.error() : file.error();
    }
    common::error_console().put("Error: " + name + " konnte nicht geschrieben werden\n");
    common::report_reason(name, common::system_reason(error));
    return false;
}

// What the map draws: the records, each with its mark (a list's: none).
struct drawn_stations {
    const std::vector<std::string>& records;
    std::vector<station_mark> marks;
    map_options settings;
};

// The list, where it is asked for: the own locator's header, then the
// records; then the map, where one is asked for.
import_end write_results(const std::string& locator, const std::vector<std::string>& listed,
                         const drawn_stations& drawn, const import_request& request)
{
    auto put = [&](common::text_writer& list) {
        list.put(header_line(locator) + "\n");
        for (const std::string& record : listed)
            list.put_line(record);
        return true;
    };
    if (lists_on_standard_output(request))
        put(common::console());  // a failed standard output is reported at the end
    else if (request.output && !write_whole(*request.output, put))
        return import_end::failed;
    if (request.map && !write_whole(*request.map, [&](common::text_writer& out) {
            return write_list_map(locator, drawn.records, drawn.marks, drawn.settings, out);
        }))
        return import_end::failed;
    return import_end::written;
}

// The stations of an ADIF log, placed by the country file where they have
// no position of their own.
import_end import_log(const input_file& log, common::replay_source& source, const import_request& request)
{
    common::text_writer& errors = common::error_console();
    if (request.needed_log)
        return wrong_call("--needed braucht die Laenderdatei als --import, " + log.name + " ist ein ADIF-Log");
    const std::optional<input_file> country = open_country_file(request);
    if (!country)
        return import_end::failed;
    std::optional<country_table> countries;
    if (country->file.is_open()) {
        common::fd_source country_file(country->file.get());
        common::replay_source country_source(country_file, input_sniff_bytes);
        if (!read_start(*country, country_source, country_file))
            return import_end::failed;
        const input_form form = input_form_of(country_source.start());
        if (form == input_form::adif || form == input_form::adx)
            return wrong_call("--country braucht eine Laenderdatei; " + country->name + " ist ein ADIF-Log" +
                              (form == input_form::adx ? " (ADX)" : ""));
        countries = read_countries(*country, country_source);
        if (!countries) {
            report_read_reason(country->name, country_file);
            return import_end::failed;
        }
    } else {
        errors.put(std::string("Hinweis: ohne Laenderdatei werden nur QSOs mit eigenem Standort eingetragen; "
                               "--country DATEI gibt eine an (sonst ") +
                   default_country_files[0] + " oder cty.dat, Debian-Paket hamradio-files)\n");
    }
    const import_result result = read_log_stations(source, countries ? &*countries : nullptr, request.selection);
    // A log read to its end has its summary, also one that placed nothing.
    const bool read = !result.failed() || result.error.what_kind == import_error::kind::empty;
    report(result, log.name,
           read ? log_summary(log.name, request, result.qsos, countries ? &*countries : nullptr, country->name) : "",
           nothing_selected(result, request.selection));
    if (result.failed())
        return import_end::failed;
    const std::string locator = request.locator.value_or(result.own_locator);
    if (locator.empty())
        return wrong_call(log.name + " nennt kein MY_GRIDSQUARE: der eigene LOCATOR fehlt");
    if (!request.locator)
        errors.put("Eigener Locator aus dem Log: " + locator + " (MY_GRIDSQUARE in " +
                   std::to_string(result.own_locator_qsos) + " von " + std::to_string(result.qsos.read) + " QSOs)\n");
    return write_results(locator, result.records, {result.records, result.marks, request.map_settings}, request);
}

// The award map's stations: every entity the award counts, at its entry,
// marked by the log's selected QSOs, the worked ones named with their count.
void award_stations(const import_result& needed, const country_table& countries, std::vector<std::string>& records,
                    std::vector<station_mark>& marks)
{
    for (const entity_standing& standing : needed.entities) {
        const country_entity& entry = countries.entities[standing.entry];
        records.push_back(entry.record(standing.qsos > 0 ? entry.name + " (" + qsos_text(standing.qsos) + ")"
                                                         : entry.name));
        const qso_status status = standing.what == entity_standing::status::confirmed ? qso_status::confirmed
                                  : standing.what == entity_standing::status::worked  ? qso_status::worked
                                                                                      : qso_status::needed;
        marks.push_back({.status = status, .entity = true});
    }
}

// The entities of a country file, or those of them that a log still needs.
import_end import_countries(const input_file& country, common::replay_source& source, const import_request& request)
{
    if (!request.locator)
        return wrong_call("--import " + country.name + " braucht den eigenen LOCATOR");
    if (request.country_file)
        return wrong_call("--country gilt fuer ein ADIF-Log; " + country.name + " ist selbst die Laenderdatei");
    if (request.selection.selects() && !request.needed_log)
        return wrong_call("--band, --mode und --confirmed waehlen QSOs eines Logs "
                          "(--import LOG.adi oder --needed LOG.adi)");
    country_table countries;
    common::text_reader reader(source);
    const import_result entities = read_country_file(reader, countries);
    report(entities, country.name);
    if (entities.failed())
        return import_end::failed;
    if (!request.needed_log)
        return write_results(*request.locator, entities.records, {entities.records, {}, request.map_settings}, request);
    // A file that is no log, or holds no QSO, cannot be what --needed asks for.
    const std::optional<input_file> log = open_input(*request.needed_log, request);
    if (!log)
        return import_end::failed;
    common::fd_source log_file(log->file.get());
    common::replay_source log_source(log_file, input_sniff_bytes);
    if (!read_start(*log, log_source, log_file))
        return import_end::failed;
    if (const std::optional<std::string> why = no_log(input_form_of(log_source.start())))
        return wrong_call("--needed braucht ein ADIF-Log; " + log->name + " " + *why);
    const import_result needed = read_needed_entities(log_source, countries, request.selection);
    if (needed.error.what_kind == import_error::kind::empty && needed.qsos.read == 0)
        return wrong_call("--needed braucht ein ADIF-Log; " + log->name + " " + needed.error.what);
    // A log read to its end has its summary; where the selection kept no
    // QSO, the count of those read.
    std::string summary;
    if (!needed.failed())
        summary = needed_summary(log->name, request, needed, countries, country.name);
    else if (needed.error.what_kind == import_error::kind::empty)
        summary = qsos_read(log->name, request, needed.qsos);
    report(needed, log->name, summary, nothing_selected(needed, request.selection));
    if (needed.failed()) {
        report_read_reason(log->name, log_file);
        return import_end::failed;
    }
    std::vector<std::string> award;
    std::vector<station_mark> marks;
    award_stations(needed, countries, award, marks);
    map_options settings = request.map_settings;
    settings.dxcc_entities = countries.numbered;
    return write_results(*request.locator, needed.records, {award, std::move(marks), settings}, request);
}

// Whether a LOCATOR typed on the command line is one that the list's
// header can carry.
bool readable_locator(const std::string& locator)
{
    locator_position position;
    return parse_locator(locator, position);
}

// The import that the file's form asks for.
import_end import_by_form(const input_file& input, common::replay_source& source, const import_request& request)
{
    switch (input_form_of(source.start())) {
    case input_form::adx:
        common::error_console().put("Error: " + input.name + " ist " + adx_advice + "\n");
        return import_end::failed;
    case input_form::adif:
    case input_form::not_text:  // for the log's reader to say where
        return import_log(input, source, request);
    case input_form::country_dat:
    case input_form::country_csv:
    case input_form::blank:  // for the country file's reader to say
        break;
    }
    return import_countries(input, source, request);
}

}  // namespace

import_end import_station_list(const import_request& request, const common::standard_streams& streams)
{
    common::text_writer& errors = common::error_console();
    // A locator that cannot be written into the list's header is refused
    // before any file is opened.
    if (request.locator && !readable_locator(*request.locator)) {
        errors.put("Error: 'My QTH : " + *request.locator + "' nicht auswertbar\n");
        return import_end::failed;
    }
    // The list and the map are the products: they must not vanish into the
    // null device, not by a name of standard output either ("-", /dev/stdout).
    if (streams.output_was_closed) {
        const bool list_lost = lists_on_standard_output(request) || names_standard_output(request.output);
        if (list_lost || names_standard_output(request.map)) {
            errors.put(std::string("Error: die Standardausgabe ist geschlossen, die ") +
                       (list_lost ? "Stationsliste" : "Karte") + " ginge verloren\n");
            return import_end::failed;
        }
    }
    if (request.map && request.output && one_file(*request.map, *request.output)) {
        errors.put("Error: --map und --output nennen dieselbe Datei " + *request.output + "\n");
        return import_end::failed;
    }
    const std::optional<input_file> input = open_input(request.file, request);
    if (!input)
        return import_end::failed;
    common::fd_source file_source(input->file.get());
    common::replay_source source(file_source, input_sniff_bytes);
    if (!read_start(*input, source, file_source))
        return import_end::failed;
    const import_end end = import_by_form(*input, source, request);
    // Where the file itself failed, its reason ends the messages.
    if (end == import_end::failed)
        report_read_reason(input->name, file_source);
    return end;
}

}  // namespace divaviv
