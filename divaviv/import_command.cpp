// SPDX-License-Identifier: MIT
#include "import_command.h"

#include "adif_log.h"
#include "country_file.h"
#include "file_descriptor.h"
#include "geometry.h"
#include "replacement_file.h"
#include "text_reader.h"
#include "text_writer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace divaviv {
namespace {

// A command line that only the files' content shows to be wrong: nothing
// has been written.
import_end wrong_call(const std::string& message)
{
    common::error_console().put("Error: " + message + "\n");
    return import_end::wrong_call;
}

// What an import found, on standard error, its summary (if any) after the
// findings, then what stopped it.
void report(const import_result& result, const std::string& file_name, const std::string& summary = {})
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
        errors.put("Error: " + file_name + " " + error.what + "\n");
        break;
    }
}

std::string qsos_text(std::int64_t count) { return std::to_string(count) + (count == 1 ? " QSO" : " QSOs"); }

// How many of a log's QSOs were read and selected: "log.adi: 528 QSOs, 97 ausgewaehlt".
std::string qsos_read(const std::string& file_name, const import_request& request, const qso_counts& qsos)
{
    return file_name + ": " + qsos_text(qsos.read) +
           (request.selects() ? ", " + std::to_string(qsos.selected) + " ausgewaehlt" : "");
}

// Where a log's QSOs went: "log.adi: 2899 QSOs: 0 am eigenen Standort, ...".
std::string log_summary(const std::string& file_name, const import_request& request, const qso_counts& qsos)
{
    return qsos_read(file_name, request, qsos) + ": " + std::to_string(qsos.own_position) + " am eigenen Standort, " +
           std::to_string(qsos.by_country) + " nach der Laenderdatei, " + std::to_string(qsos.not_placed) +
           " nicht eingetragen";
}

// How many of the country file's entities a log has worked, and how many it
// still needs.
std::string needed_summary(const std::string& file_name, const import_request& request, const qso_counts& qsos,
                           std::size_t entities, std::size_t needed)
{
    return qsos_read(file_name, request, qsos) + ": " + std::to_string(entities - needed) + " von " +
           std::to_string(entities) + " Laendern gearbeitet, " + std::to_string(needed) + " noch gesucht" +
           (qsos.not_placed > 0 ? ", " + qsos_text(qsos.not_placed) + " ohne Land" : "");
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

// An input of the import, open; nothing where it cannot be read or would be
// overwritten by the list.
std::optional<input_file> open_input(const std::string& name, const import_request& request)
{
    input_file input{name, common::open_file(name.c_str(), common::open_mode::read_stream)};
    if (!input.file.is_open()) {
        common::error_console().put("Error: " + name + " konnte nicht zum Lesen geoeffnet werden\n");
        return std::nullopt;
    }
    if (!kept_apart(input, request))
        return std::nullopt;
    return input;
}

// The country file for a log: one named must be there; the default is used
// where it is there, and is closed where it is not.
std::optional<input_file> open_country_file(const import_request& request)
{
    if (request.country_file)
        return open_input(*request.country_file, request);
    input_file country{default_country_file, common::open_file(default_country_file, common::open_mode::read_stream)};
    if (country.file.is_open() && !kept_apart(country, request))
        return std::nullopt;
    return country;
}

// The country file's table, read whole; nothing where it is unusable.
std::optional<country_table> read_countries(const input_file& country)
{
    common::fd_source source(country.file.get());
    common::text_reader reader(source);
    country_table table;
    const import_result result = read_country_file(reader, table);
    report(result, country.name);
    if (result.failed())
        return std::nullopt;
    return table;
}

// The list: the own locator's header, then the records.
import_end write_list(const std::string& locator, const std::vector<std::string>& records,
                      const std::optional<std::string>& output)
{
    auto put = [&](common::text_writer& list) {
        list.put("My QTH : " + locator + "\n");
        for (const std::string& record : records)
            list.put_line(record);
    };
    if (!output) {
        put(common::console());
        return import_end::written;  // a failed standard output is reported at the end
    }
    common::replacement_file file(output->c_str());
    bool written = file.is_open();
    if (written) {
        common::fd_sink sink(file.get());
        common::text_writer list(sink);
        put(list);
        written = list.flush() && file.commit();
    }
    if (!written) {
        common::error_console().put("Error: " + *output + " konnte nicht geschrieben werden\n");
        return import_end::failed;
    }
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
        countries = read_countries(*country);
        if (!countries)
            return import_end::failed;
    } else {
        errors.put(std::string("Hinweis: ohne Laenderdatei werden nur QSOs mit eigenem Standort eingetragen; "
                               "--country DATEI gibt eine an (sonst ") +
                   default_country_file + ", Debian-Paket hamradio-files)\n");
    }
    const import_result result = read_log_stations(source, countries ? &*countries : nullptr, request.selection);
    // A log read to its end has its summary, also one that placed nothing.
    const bool read = !result.failed() || result.error.what_kind == import_error::kind::empty;
    report(result, log.name, read ? log_summary(log.name, request, result.qsos) : "");
    if (result.failed())
        return import_end::failed;
    const std::string locator = request.locator.value_or(result.own_locator);
    if (locator.empty())
        return wrong_call(log.name + " nennt kein MY_GRIDSQUARE: der eigene LOCATOR fehlt");
    if (!request.locator)
        errors.put("Eigener Locator aus dem Log: " + locator + " (MY_GRIDSQUARE in " +
                   std::to_string(result.own_locator_qsos) + " von " + std::to_string(result.qsos.read) + " QSOs)\n");
    return write_list(locator, result.records, request.output);
}

// The entities of a country file, or those of them that a log still needs.
import_end import_countries(const input_file& country, common::replay_source& source, const import_request& request)
{
    if (!request.locator)
        return wrong_call("--import " + country.name + " braucht den eigenen LOCATOR");
    if (request.country_file)
        return wrong_call("--country gilt fuer ein ADIF-Log; " + country.name + " ist selbst die Laenderdatei");
    if (request.selects() && !request.needed_log)
        return wrong_call("--band, --mode und --confirmed waehlen QSOs eines Logs "
                          "(--import LOG.adi oder --needed LOG.adi)");
    country_table countries;
    common::text_reader reader(source);
    const import_result entities = read_country_file(reader, countries);
    report(entities, country.name);
    if (entities.failed())
        return import_end::failed;
    if (!request.needed_log)
        return write_list(*request.locator, entities.records, request.output);
    const std::optional<input_file> log = open_input(*request.needed_log, request);
    if (!log)
        return import_end::failed;
    common::fd_source log_source(log->file.get());
    const import_result needed = read_needed_entities(log_source, countries, request.selection);
    report(needed, log->name,
           needed.failed() ? ""
                           : needed_summary(log->name, request, needed.qsos, countries.entities.size(),
                                            needed.records.size()));
    if (needed.failed())
        return import_end::failed;
    return write_list(*request.locator, needed.records, request.output);
}

// Whether a LOCATOR typed on the command line is one that the list's
// header can carry.
bool readable_locator(const std::string& locator)
{
    locator_position position;
    return parse_locator(locator, position);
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
    // The list is the product: it must not vanish into the null device.
    if (!request.output && streams.output_was_closed) {
        errors.put("Error: die Standardausgabe ist geschlossen, die Stationsliste ginge verloren\n");
        return import_end::failed;
    }
    const std::optional<input_file> input = open_input(request.file, request);
    if (!input)
        return import_end::failed;
    common::fd_source file_source(input->file.get());
    common::replay_source source(file_source, adif_sniff_bytes);
    if (source.start_failed()) {
        errors.put("Error: " + input->name + " konnte nicht vollstaendig gelesen werden\n");
        return import_end::failed;
    }
    return looks_like_adif(source.start()) ? import_log(*input, source, request)
                                           : import_countries(*input, source, request);
}

}  // namespace divaviv
