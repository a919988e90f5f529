// SPDX-License-Identifier: MIT
// The ADIF log import: never reads outside what it was given, gives the
// same whether the bytes come at once or in pieces, with or without a
// country file (with DXCC numbers or without) and a selection; its counts
// add up, its findings come in file order, and every record it writes is a
// station-list line whose six fields read back without a problem; the
// needed entities are those counted that no QSO worked.
#include "country_file.h"
#include "fuzz_check.h"
#include "geometry.h"
#include "log_stations.h"
#include "station_list.h"
#include "test_doubles.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

using namespace divaviv;

// A built-in table that does not parse fails the check here, before an import result could be
// judged against half a table.
country_table read_countries(const std::string& file)
{
    common::memory_source source(file);
    common::text_reader reader(source);
    country_table read;
    FUZZ_CHECK(!read_country_file(reader, read).failed());
    return read;
}

// A few entities, with a prefix inside a longer one, overrides, exact
// calls, a '*' entity beside its parent and KG4.
const country_table& countries()
{
    // Parsed on the first call and then shared by later inputs; being const, it cannot carry
    // anything from one input to the next.
    static const country_table table = read_countries(
        "Australia:  30:  55:  OC:  -23.70:  -132.33:  -10.0:  VK:\n"
        "    VK,VK6(29)[58],=VK9X/W1AW;\n"
        "Norfolk Island:  32:  60:  OC:  -29.03:  -167.93:  -11.5:  VK9N:\n"
        "    VK9N;\n"
        "Fed. Rep. of Germany:  14:  28:  EU:  51.00:  -10.00:  -1.0:  DL:\n"
        "    DA,DL,=DL0ABC/P(15)[29];\n"
        "United States:  05:  08:  NA:  37.53:  91.67:  5.0:  K:\n"
        "    K,N,W,W6(3)[6],=W1AW<41.7/72.7>;\n"
        "Sicily:  15:  28:  EU:  37.50:  -14.00:  -1.0:  *IT9:\n"
        "    IT9;\n"
        "Italy:  15:  28:  EU:  42.82:  -12.58:  -1.0:  I:\n"
        "    I;\n"
        "Guantanamo Bay:  08:  11:  NA:  20.00:  75.00:  5.0:  KG4:\n"
        "    KG4,=KG4AC;\n");
    return table;
}

// The same with DXCC numbers, as cty.csv has them.
const country_table& numbered_countries()
{
    // Same entities in the same order as in countries(). Sicily and Italy both have 248, so the
    // number alone does not tell them apart.
    static const country_table table = read_countries(
        "VK,Australia,150,OC,30,55,-23.70,-132.33,-10.0,VK VK6(29)[58] =VK9X/W1AW;\n"
        "VK9N,Norfolk Island,189,OC,32,60,-29.03,-167.93,-11.5,VK9N;\n"
        "DL,Fed. Rep. of Germany,230,EU,14,28,51.00,-10.00,-1.0,DA DL =DL0ABC/P(15)[29];\n"
        "K,United States,291,NA,5,8,37.53,91.67,5.0,K N W W6(3)[6] =W1AW<41.7/72.7>;\n"
        "*IT9,Sicily,248,EU,15,28,37.50,-14.00,-1.0,IT9;\n"
        "I,Italy,248,EU,15,28,42.82,-12.58,-1.0,I;\n"
        "KG4,Guantanamo Bay,105,NA,8,11,20.00,75.00,5.0,KG4 =KG4AC;\n");
    return table;
}

// A member of import_result takes part in the comparison only if it is named here, so a new one
// has to be added by hand.
void check_same(const import_result& a, const import_result& b)
{
    FUZZ_CHECK(a.error.what_kind == b.error.what_kind && a.error.at == b.error.at && a.error.what == b.error.what);
    FUZZ_CHECK(a.records == b.records);
    // The sizes must agree before the loop, which indexes both lists by the size of the first.
    FUZZ_CHECK(a.findings.size() == b.findings.size() && a.findings_not_kept == b.findings_not_kept);
    for (std::size_t i = 0; i < a.findings.size(); ++i)
        FUZZ_CHECK(a.findings[i].qso == b.findings[i].qso && a.findings[i].call == b.findings[i].call &&
                   a.findings[i].what == b.findings[i].what);
    FUZZ_CHECK(a.qsos.read == b.qsos.read && a.qsos.selected == b.qsos.selected &&
               a.qsos.own_position == b.qsos.own_position && a.qsos.by_country == b.qsos.by_country &&
               a.qsos.not_placed == b.qsos.not_placed);
    FUZZ_CHECK(a.own_locator == b.own_locator && a.own_locator_qsos == b.own_locator_qsos);
}

void check_records(const import_result& result)
{
    // The text fields point into the parser's buffer until the next parse, so they are checked
    // within the same turn of the loop.
    record_parser parser;
    for (const std::string& record : result.records) {
        FUZZ_CHECK(is_record_line(record));
        std::size_t colons = 0;
        for (char c : record)
            colons += c == ':';
        // Five colons make six fields. They are counted because the parser skips runs of
        // separators: "DL1ABC::Name" would read back like "DL1ABC:Name". A ';' separates as well,
        // so it must not occur inside a field.
        FUZZ_CHECK(colons == 5 && record.find(';') == std::string::npos);
        station_record fields;
        field_report report = parser.parse(record, fields);
        FUZZ_CHECK(!report.any());
        FUZZ_CHECK(!fields.tag.empty() && !fields.name.empty());
        // The parser also skips separators at the start, so a record beginning with a tab would
        // still give a good tag; comparing with the raw text catches that.
        FUZZ_CHECK(record.compare(0, fields.tag.size(), fields.tag) == 0);
        // The parser's report covers the ranges of latitude and longitude only, so the zones are
        // held to theirs here; 0 is allowed.
        FUZZ_CHECK(fields.cq_zone >= 0 && fields.cq_zone <= 40 && fields.itu_zone >= 0 && fields.itu_zone <= 90);
        FUZZ_CHECK(std::fabs(fields.latitude) <= 90.0 && std::fabs(fields.longitude) <= 180.0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The first byte picks the pieces, the country file and the selection.
    const unsigned choice = size == 0 ? 0 : static_cast<unsigned char>(bytes[0]);
    // 0x08 counts only together with 0x10. A log starting with '<' (0x3C) has 0x08, 0x10 and 0x20
    // set: numbered table, the two bands, no mode, and pieces of 1 + 60 % 9 = 7. The byte stays
    // part of the log, so changing the choice changes the log too.
    const country_table* table = choice & 0x10 ? choice & 0x08 ? &numbered_countries() : &countries() : nullptr;
    qso_selection selection;
    if (choice & 0x20)
        selection.bands = {"20m", "40M"};
    if (choice & 0x40)
        selection.modes = {"FT4"};
    selection.confirmed = (choice & 0x80) != 0;
    // From 1 to 9, never 0. The remainder uses the same bits as the choices above, so the piece
    // size does not vary independently of them.
    std::size_t piece = 1 + choice % 9;

    common::memory_source whole(bytes);
    import_result result = read_log_stations(whole, table, selection);
    testing_support::piecewise_source source(bytes, piece);
    // The result from the whole input is the reference; a difference means that a boundary between
    // pieces changed the reading.
    check_same(read_log_stations(source, table, selection), result);

    // Both sources serve bytes already in memory, so no read error can be the reason for a
    // failure.
    FUZZ_CHECK(result.error.what_kind != import_error::kind::unreadable);
    const log_contents& contents = result.contents;
    for (const log_values* values : {&contents.bands, &contents.modes, &contents.submodes}) {
        // Values are gathered only for a selection, and "more" may be set only once the list is
        // full.
        FUZZ_CHECK(selection.selects() || (values->seen.empty() && !values->more));
        FUZZ_CHECK(values->seen.size() <= contents_kept && (!values->more || values->seen.size() == contents_kept));
    }
    FUZZ_CHECK(selection.selects() || !contents.confirmation_fields);
    FUZZ_CHECK(result.findings.size() <= findings_kept);
    FUZZ_CHECK(result.findings_not_kept == 0 || result.findings.size() == findings_kept);
    if (result.error.what_kind == import_error::kind::syntax) {
        // The position must be proven inside the input before the next line indexes with it; the
        // sign is tested first because the cast would turn a negative value into a huge one.
        FUZZ_CHECK(result.error.at >= 0 && static_cast<std::size_t>(result.error.at) < size);
        const char at = bytes[static_cast<std::size_t>(result.error.at)];
        FUZZ_CHECK((at == '<' || at == '\0') && !result.error.what.empty());
        // A syntax error leaves no partial result, even if good QSOs came before it.
        FUZZ_CHECK(result.records.empty() && result.findings.empty());
    } else {
        FUZZ_CHECK((result.error.what_kind == import_error::kind::empty) == result.records.empty());
        const qso_counts& qsos = result.qsos;
        // Each selected QSO is counted under exactly one of the three outcomes, so 5 selected may
        // be 2 + 2 + 1 but never add up to 4 or 6.
        FUZZ_CHECK(qsos.selected <= qsos.read && qsos.own_position + qsos.by_country + qsos.not_placed == qsos.selected);
        FUZZ_CHECK(table || qsos.by_country == 0);
        FUZZ_CHECK(qsos.by_number <= qsos.by_country && ((table && table->numbered) || qsos.by_number == 0));
        FUZZ_CHECK(qsos.with_number <= qsos.selected);
        // An empty result has two causes with different messages: this text exactly when no QSO
        // was read, another when QSOs were read but gave no record.
        FUZZ_CHECK(result.error.what_kind != import_error::kind::empty ||
                   (result.error.what == "enthaelt kein QSO") == (qsos.read == 0));
        // QSOs may share a record, so there can be fewer records than selected QSOs, never more.
        FUZZ_CHECK(result.records.size() <= static_cast<std::size_t>(qsos.selected));
        for (std::size_t i = 0; i < result.findings.size(); ++i) {
            FUZZ_CHECK(result.findings[i].qso >= 1 && result.findings[i].qso <= qsos.read && !result.findings[i].what.empty());
            // Equal numbers are allowed, since one QSO can have several findings.
            FUZZ_CHECK(i == 0 || result.findings[i - 1].qso <= result.findings[i].qso);
        }
        locator_position own;
        FUZZ_CHECK(result.own_locator.empty() ? result.own_locator_qsos == 0
                                              : parse_locator(result.own_locator, own) && result.own_locator_qsos >= 1 &&
                                                    result.own_locator_qsos <= qsos.read);
        check_records(result);
    }

    if (table) {
        common::memory_source log(bytes);
        import_result needed = read_needed_entities(log, *table, selection);
        testing_support::piecewise_source log_in_pieces(bytes, piece);
        check_same(read_needed_entities(log_in_pieces, *table, selection), needed);
        // Whether the syntax holds depends on the log alone, so both imports must agree on it.
        FUZZ_CHECK((needed.error.what_kind == import_error::kind::syntax) ==
                   (result.error.what_kind == import_error::kind::syntax));
        FUZZ_CHECK(needed.qsos.selected == result.qsos.selected);
        if (!needed.failed()) {
            const qso_counts& qsos = needed.qsos;
            // Own positions have no part in this sum, unlike in the import above: an entity is
            // worked wherever the station stood.
            FUZZ_CHECK(qsos.selected > 0 && qsos.by_country + qsos.not_placed == qsos.selected);
            FUZZ_CHECK(qsos.by_number <= qsos.by_country);
            // One standing per counted entity, each at its own counting entry, the needed ones listed.
            FUZZ_CHECK(needed.entities.size() == table->counted_entities());
            // Steps through the records in the order of the standings: with 3, 0 and 0 QSOs, the
            // second and third entity must be records 0 and 1, and listed ends at 2.
            std::size_t listed = 0;
            std::int64_t belonging = 0;
            for (const entity_standing& standing : needed.entities) {
                FUZZ_CHECK(table->counting_entry(standing.entry) == standing.entry);
                FUZZ_CHECK((standing.what == entity_standing::status::needed) == (standing.qsos == 0));
                // Under this selection only confirmed QSOs count, so an entity is either confirmed
                // or needed.
                FUZZ_CHECK(!selection.confirmed || standing.what != entity_standing::status::worked);
                if (standing.qsos == 0)
                    FUZZ_CHECK(needed.records[listed++] == table->entities[standing.entry].record(
                                                               table->entities[standing.entry].name));
                belonging += standing.qsos;
            }
            FUZZ_CHECK(listed == needed.records.size() && belonging == qsos.by_country);
            check_records(needed);
        } else if (needed.error.what_kind == import_error::kind::empty) {
            // Empty means here that no QSO was selected. A log that needs no further entity
            // succeeds with an empty list.
            FUZZ_CHECK(needed.qsos.selected == 0 && needed.records.empty() && needed.entities.empty());
        }
    }
    return 0;
}
