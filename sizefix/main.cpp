// SIZEFIX: recounts every message of PMS mail files and writes each length
// into its header, in place; with --check, only reports what is wrong.
#include "command_line.h"
#include "console.h"
#include "mail_repair.h"
#include "text_writer.h"
#include "wildcard.h"

#include <string>
#include <vector>

namespace {

void usage(dos::text_writer& console)
{
    console.put("Aufruf: SIZEFIX DATEI [DATEI ...]\n"
                "       SIZEFIX --check DATEI [DATEI ...]\n"
                "Zaehlt jede Nachricht der PMS-Maildateien neu (ohne Wagenruecklaeufe) und traegt\n"
                "ihre Laenge sechsstellig ab Byte 35 der Kopfzeile ein; sonst aendert sich kein Byte.\n"
                "Namen mit * und ? stehen fuer alle passenden Dateien.\n"
                "  --check     nur pruefen und falsche Laengen melden, nichts schreiben\n"
                "  --help, -h  diese Hilfe\n"
                "  --version   Programmversion\n"
                "Rueckgabewert: 0 alles in Ordnung, 1 Aufruf ohne Datei (bei --check: Laengen\n"
                "falsch), 2 eine Datei konnte nicht (vollstaendig) bearbeitet werden.\n");
}

}  // namespace

int main(int argc, char** argv)
{
    dos::text_writer& console = dos::console();
    std::vector<sizefix::command_argument> arguments = sizefix::program_arguments(argc, argv);

    if (arguments.size() == 1 && dos::is_help_option(arguments[0].text)) {
        usage(console);
        return 0;
    }
    if (arguments.size() == 1 && arguments[0].text == "--version") {
        console.put("SIZEFIX " PMS_TOOLS_VERSION "\n");
        return 0;
    }
    bool check_only = !arguments.empty() && arguments[0].text == "--check";
    if (check_only)
        arguments.erase(arguments.begin());
    if (arguments.empty()) {
        console.put("Fehler: SIZEFIX FILENAME [...]\n");
        return 1;
    }

    // Every pattern is expanded before the first file is touched.
    std::vector<std::string> names;
    for (sizefix::command_argument& argument : arguments) {
        if (sizefix::wants_expansion(argument)) {
            for (std::string& name : sizefix::expand_wildcard(argument.text))
                names.push_back(std::move(name));
        } else {
            names.push_back(std::move(argument.text));
        }
    }

    // Each file is opened, handled and closed before the next; a failure
    // is reported and the others are still done.
    int status = 0;
    for (const std::string& name : names) {
        if (check_only) {
            int result = sizefix::check_mail_file(name.c_str(), console);
            status = result > status ? result : status;
        } else if (!sizefix::repair_mail_file(name.c_str(), console)) {
            status = 2;
        }
        console.flush();
    }
    return status;
}
