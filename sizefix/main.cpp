// SPDX-License-Identifier: MIT
// SIZEFIX: recounts every message of PMS mail files and writes each length
// into its header, in place; with --check, only reports what is wrong.
#include "command_line.h"
#include "console.h"
#include "file_descriptor.h"
#include "length_repair.h"
#include "option_reader.h"
#include "stop_signal.h"
#include "wildcard.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace {

using sizefix::field_verdict;
using sizefix::mail_end;
using sizefix::mail_message;

enum class task { repair, check };

// Every line about a field that was not written: for a repair the fields
// that cannot take their length, for a check every field that is not right.
class console_report final : public sizefix::finding_report {
public:
    explicit console_report(const std::string& name) : name_(name) {}
    void found(const mail_message& message, field_verdict verdict) override
    {
        problems = true;
        std::string line = name_ + ": Nachricht bei Byte " + std::to_string(message.start) + ": ";
        if (verdict == field_verdict::short_header) {
            line += "Kopfzeile zu kurz, Laenge nicht eingetragen.\n";
        } else if (verdict == field_verdict::too_long) {
            line += "Laenge " + std::to_string(message.length) + " hat mehr als sechs Stellen, nicht eingetragen.\n";
        } else {
            char digits[sizefix::field_width];
            sizefix::format_length(message.length, digits);
            std::string stored(message.stored_field());
            for (char& c : stored)
                if (c < 0x20 || c > 0x7E)
                    c = '?';
            line += "Laenge " + std::string(digits, sizeof digits) + ", eingetragen " + stored + "\n";
        }
        common::console().put(line);
    }
    bool problems = false;  // some field is not right and was not written

private:
    const std::string& name_;
};

// Why the work on a file stopped before its end.
const char* cause(mail_end end)
{
    switch (end) {
    case mail_end::read_error: return ": Lesefehler";
    case mail_end::write_error: return ": Schreibfehler";
    case mail_end::changed: return " wurde waehrend der Bearbeitung von einem anderen Programm veraendert";
    case mail_end::stopped: return ": abgebrochen";
    case mail_end::complete:
    case mail_end::not_a_mail_file: break;
    }
    return "";
}

// Why a file could not be opened: open_file's reason, in the system's words
// but for a file that is no regular one, which sizefix does not open.
std::string open_reason(int error)
{
    return error == EINVAL ? "keine regulaere Datei" : common::system_reason(error);
}

// Why the work on a file stopped at a read or write error: the reading's,
// the close's or the field's reason, in the system's words where it has any.
std::string failure_reason(mail_end end, const common::fd_source& source, const sizefix::file_fields& fields,
                           int close_error)
{
    if (end == mail_end::read_error && !common::read_reason(source).empty())
        return common::read_reason(source);
    if (end == mail_end::write_error && close_error != 0)
        return common::system_reason(close_error);
    return common::system_reason(fields.error() != 0 ? fields.error() : EIO);
}

// Opens, repairs (or checks) and closes one file and writes every line
// about it. Returns the file's exit status: 0 when all is right, 1 when
// checking found a wrong field, 2 when the file could not be handled
// completely.
int repair_mail_file(const std::string& name, task what)
{
    common::text_writer& console = common::console();
    const bool check = what == task::check;
    common::file_descriptor file = common::open_file(
        name.c_str(), check ? common::open_mode::read_regular : common::open_mode::read_write_regular);
    if (!file.is_open()) {
        const int error = errno;
        console.put("Datei " + name + " nicht gefunden.\n");
        common::report_reason(name, open_reason(error));
        return 2;
    }
    // Advisory only: it keeps out the programs that ask for a lock too.
    if (!common::lock_whole_file(file.get(), !check)) {
        console.put(name + " wird von einem anderen Programm benutzt.\n");
        return 2;
    }
    sizefix::file_fields fields(file.get(), name, !check);
    common::fd_source source(file.get());
    console_report report(name);
    mail_end end = check ? sizefix::check_lengths(source, fields, report, sizefix::stop_signal())
                         : sizefix::repair_lengths(source, fields, report, sizefix::stop_signal());
    // A failed close can be a lost write.
    int close_error = 0;
    if (!file.close() && !check && end != mail_end::read_error) {
        close_error = errno;
        end = mail_end::write_error;
    }

    if (end == mail_end::complete) {
        console.put(name + (check ? " geprueft.\n" : " fertig.\n"));
        return !report.problems ? 0 : check ? 1 : 2;
    }
    if (end == mail_end::not_a_mail_file)
        console.put(name + " ist keine PMS-Maildatei!\n");
    else
        console.put(name + cause(end) +
                    (check ? ", Datei nur teilweise geprueft.\n" : ", Datei nur teilweise bearbeitet.\n"));
    if (end == mail_end::read_error || end == mail_end::write_error)
        common::report_reason(name, failure_reason(end, source, fields, close_error));
    return 2;
}

const char usage_lines[] = "Aufruf: SIZEFIX DATEI [DATEI ...]\n"
                           "       SIZEFIX --check DATEI [DATEI ...]\n";

void usage(common::text_writer& console)
{
    console.put(usage_lines);
    console.put("Zaehlt jede Nachricht der PMS-Maildateien neu (ohne Wagenruecklaeufe) und traegt\n"
                "ihre Laenge sechsstellig ab Byte 35 der Kopfzeile ein; sonst aendert sich kein Byte.\n"
                "Namen mit * und ? stehen fuer alle passenden Dateien, nach Namen sortiert.\n"
                "  --check     nur pruefen und falsche Laengen melden, nichts schreiben\n"
                "  --          Ende der Optionen: alles danach sind Dateinamen\n"
                "  --help, -h  diese Hilfe\n"
                "  --version   Programmversion\n"
                "Eine Datei, die ein anderes Programm gesperrt hat oder waehrend der Bearbeitung\n"
                "veraendert, wird nicht (weiter) geschrieben; das Mailboxprogramm vorher beenden.\n"
                "Warum eine Datei nicht ging, sagt danach \"Grund: DATEI: ...\" auf der\n"
                "Standardfehlerausgabe.\n"
                "Rueckgabewert: 0 alles in Ordnung, 1 Aufruf ohne Datei (bei --check: Laengen\n"
                "falsch), 2 eine Datei konnte nicht (vollstaendig) bearbeitet werden, die\n"
                "Standardausgabe nicht geschrieben werden oder --check ohne Datei,\n"
                "128 + Signalnummer nach Abbruch durch ein Signal (Strg-C: 130).\n");
}

int run(int argc, char** argv)
{
    common::text_writer& console = common::console();
    std::vector<sizefix::command_argument> arguments = sizefix::program_arguments(argc, argv);

    std::vector<common::command_argument_text> texts;
    for (const sizefix::command_argument& argument : arguments)
        texts.push_back({argument.text, argument.quoted});
    const common::read_command_line line = common::read_options(texts, {{"--check"}}, "Fehler: ");
    if (!line.error.empty()) {
        // Looked for as a file, a mistyped option would only be "nicht gefunden".
        common::error_console().put(line.error + usage_lines);
        return 2;
    }
    if (line.what == common::read_command_line::request::help) {
        usage(console);
        return 0;
    }
    if (line.what == common::read_command_line::request::version) {
        console.put("SIZEFIX " PMS_TOOLS_VERSION "\n");
        return 0;
    }
    // "--check" anywhere before a "--" checks every name.
    const task what = line.options.empty() ? task::repair : task::check;
    std::vector<sizefix::command_argument> files;
    for (std::size_t name : line.names)
        files.push_back(std::move(arguments[name]));
    if (files.empty()) {
        console.put("Fehler: SIZEFIX FILENAME [...]\n");
        return what == task::check ? 2 : 1;  // 1 would mean a wrong length
    }

    // Every pattern is expanded before the first file is touched.
    std::vector<std::string> names;
    for (sizefix::command_argument& argument : files) {
        if (sizefix::wants_expansion(argument)) {
            for (std::string& name : sizefix::expand_wildcard(argument.text))
                names.push_back(std::move(name));
        } else {
            names.push_back(std::move(argument.text));
        }
    }

    // Each file is opened, handled and closed before the next; a failure
    // is reported and the others are still done. A stop signal ends the
    // run once the file being handled is left whole: no other is opened,
    // and the exit status is the one the signal would have given.
    sizefix::catch_stop_signals();
    int status = 0;
    for (const std::string& name : names) {
        if (sizefix::stop_signal() != 0)
            break;
        status = std::max(status, repair_mail_file(name, what));
        console.flush();
    }
    int signal = sizefix::stop_signal();
    return signal != 0 ? 128 + signal : status;
}

}  // namespace

int main(int argc, char** argv)
{
    common::prepare_standard_streams();
    return common::finish_console(run(argc, argv), "Fehler: Standardausgabe konnte nicht geschrieben werden\n", 2);
}
