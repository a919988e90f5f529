// SIZEFIX: recounts every message of PMS mail files and writes each length
// into its header, in place.
#include "command_line.h"
#include "file_descriptor.h"
#include "mail_repair.h"
#include "text_writer.h"
#include "wildcard.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    dos::fd_sink stdout_sink(1);
    dos::text_writer console(stdout_sink);

    if (argc < 2) {
        console.put("Fehler: SIZEFIX FILENAME [...]\n");
        return 1;
    }

    // Every pattern is expanded before the first file is touched.
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        sizefix::command_argument argument = sizefix::plain_argument(argv[i]);
        if (sizefix::wants_expansion(argument)) {
            for (std::string& name : sizefix::expand_wildcard(argument.text))
                names.push_back(std::move(name));
        } else {
            names.push_back(std::move(argument.text));
        }
    }

    // Each file is opened, repaired and closed before the next; a failure
    // is reported and the others are still done.
    bool all_repaired = true;
    for (const std::string& name : names) {
        all_repaired = sizefix::repair_mail_file(name.c_str(), console) && all_repaired;
        console.flush();
    }
    return all_repaired ? 0 : 2;
}
