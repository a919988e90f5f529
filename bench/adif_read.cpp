// SPDX-License-Identifier: MIT
// Reads an ADIF log the way the import does, placing calls by COUNTRYFILE
// where given, and writes its station records to standard output, one a
// line; standard error gets the seconds the reading took (the country
// file's included), the QSOs, stations and findings, or what went wrong.
//
//   adif_read LOG [COUNTRYFILE]
#include "country_file.h"
#include "file_descriptor.h"
#include "log_stations.h"

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fputs("usage: adif_read LOG [COUNTRYFILE]\n", stderr);
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    divaviv::country_table countries;
    if (argc == 3) {
        common::file_descriptor file = common::open_file(argv[2], common::open_mode::read_stream);
        if (!file.is_open()) {
            std::perror(argv[2]);
            return 1;
        }
        common::fd_source source(file.get());
        common::text_reader reader(source);
        if (divaviv::read_country_file(reader, countries).failed()) {
            std::fprintf(stderr, "%s: not a usable country file\n", argv[2]);
            return 1;
        }
    }
    common::file_descriptor file = common::open_file(argv[1], common::open_mode::read_stream);
    if (!file.is_open()) {
        std::perror(argv[1]);
        return 1;
    }
    common::fd_source source(file.get());
    divaviv::import_result log = divaviv::read_log_stations(source, argc == 3 ? &countries : nullptr, {});
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (log.error.what_kind == divaviv::import_error::kind::syntax) {
        std::fprintf(stderr, "Byte %lld: %s\n", static_cast<long long>(log.error.at), log.error.what.c_str());
        return 1;
    }
    if (log.error.what_kind == divaviv::import_error::kind::unreadable) {
        std::fputs("read error\n", stderr);
        return 1;
    }
    for (const std::string& record : log.records)
        std::printf("%s\n", record.c_str());
    for (const divaviv::import_finding& finding : log.findings)
        std::fprintf(stderr, "QSO %lld (%s): %s\n", static_cast<long long>(finding.qso), finding.call.c_str(),
                     finding.what.c_str());
    std::fprintf(stderr, "%.3f s, %lld QSOs, %zu stations, %lld findings\n", seconds,
                 static_cast<long long>(log.qsos.read), log.records.size(),
                 static_cast<long long>(log.findings.size()) + static_cast<long long>(log.findings_not_kept));
    return 0;
}
