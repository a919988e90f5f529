// SPDX-License-Identifier: MIT
// Reads an ADIF log the way the import does and writes its station records
// to standard output, one a line; standard error gets the seconds the
// reading took, the QSOs, stations and findings, or what went wrong.
//
//   adif_read LOG
#include "adif_log.h"
#include "file_descriptor.h"

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: adif_read LOG\n", stderr);
        return 2;
    }
    common::file_descriptor file = common::open_file(argv[1], common::open_mode::read_stream);
    if (!file.is_open()) {
        std::perror(argv[1]);
        return 1;
    }
    common::fd_source source(file.get());
    auto start = std::chrono::steady_clock::now();
    divaviv::adif_log log = divaviv::read_adif_log(source);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (log.outcome == divaviv::adif_outcome::format_error) {
        std::fprintf(stderr, "Byte %lld: %s\n", static_cast<long long>(log.error_byte), log.error.c_str());
        return 1;
    }
    if (log.outcome == divaviv::adif_outcome::read_failed) {
        std::fputs("read error\n", stderr);
        return 1;
    }
    for (const std::string& record : log.records)
        std::printf("%s\n", record.c_str());
    for (const divaviv::adif_finding& finding : log.findings)
        std::fprintf(stderr, "QSO %lld (%s): %s\n", static_cast<long long>(finding.qso), finding.call.c_str(),
                     finding.what.c_str());
    std::fprintf(stderr, "%.3f s, %lld QSOs, %zu stations, %lld findings\n", seconds,
                 static_cast<long long>(log.qsos), log.records.size(),
                 static_cast<long long>(log.findings.size()) + static_cast<long long>(log.findings_not_kept));
    return 0;
}
