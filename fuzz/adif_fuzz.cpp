// SPDX-License-Identifier: MIT
// The ADIF log reader: never reads outside what it was given, gives the same
// whether the bytes come at once or in pieces, and every record it writes
// is a station-list line whose six fields read back without a problem.
#include "adif_log.h"
#include "fuzz_check.h"
#include "station_list.h"
#include "test_doubles.h"

#include <cmath>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    common::memory_source whole(bytes);
    divaviv::adif_log log = divaviv::read_adif_log(whole);

    std::size_t piece = size == 0 ? 1 : 1 + static_cast<unsigned char>(bytes[0]) % 9;
    testing_support::piecewise_source source(bytes, piece);
    divaviv::adif_log in_pieces = divaviv::read_adif_log(source);
    FUZZ_CHECK(in_pieces.outcome == log.outcome);
    FUZZ_CHECK(in_pieces.records == log.records);
    FUZZ_CHECK(in_pieces.qsos == log.qsos && in_pieces.findings.size() == log.findings.size());
    FUZZ_CHECK(in_pieces.error_byte == log.error_byte && in_pieces.error == log.error);

    FUZZ_CHECK(log.outcome != divaviv::adif_outcome::read_failed);
    FUZZ_CHECK(log.findings.size() <= divaviv::findings_kept);
    FUZZ_CHECK(log.findings_not_kept == 0 || log.findings.size() == divaviv::findings_kept);
    if (log.outcome == divaviv::adif_outcome::format_error) {
        FUZZ_CHECK(log.error_byte >= 0 && static_cast<std::size_t>(log.error_byte) < size);
        FUZZ_CHECK(bytes[static_cast<std::size_t>(log.error_byte)] == '<' && !log.error.empty());
        return 0;
    }
    FUZZ_CHECK((log.outcome == divaviv::adif_outcome::stations) == !log.records.empty());
    FUZZ_CHECK(log.records.size() <= static_cast<std::size_t>(log.qsos));
    for (const divaviv::adif_finding& finding : log.findings)
        FUZZ_CHECK(finding.qso >= 1 && finding.qso <= log.qsos && !finding.what.empty());

    divaviv::record_parser parser;
    for (const std::string& record : log.records) {
        FUZZ_CHECK(divaviv::is_record_line(record));
        std::size_t colons = 0;
        for (char c : record)
            colons += c == ':';
        FUZZ_CHECK(colons == 5 && record.find(';') == std::string::npos);
        divaviv::station_record fields;
        divaviv::field_report report = parser.parse(record, fields);
        FUZZ_CHECK(!report.any());
        FUZZ_CHECK(!fields.tag.empty() && !fields.name.empty());
        FUZZ_CHECK(record.compare(0, fields.tag.size(), fields.tag) == 0);
        FUZZ_CHECK(fields.cq_zone >= 0 && fields.cq_zone <= 40 && fields.itu_zone >= 0 && fields.itu_zone <= 90);
        FUZZ_CHECK(std::fabs(fields.latitude) <= 90.0 && std::fabs(fields.longitude) <= 180.0);
    }
    return 0;
}
