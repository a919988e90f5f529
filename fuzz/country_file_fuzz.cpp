// SPDX-License-Identifier: MIT
// The country-file reader over any bytes, of either form, read in pieces
// of any size: it never fails in the middle of a record, every record it
// gives is a station-list line that the conversion reads exactly as it was
// meant, every alias it keeps places its own call (an exact call by rule 1,
// a prefix without '/' as the longest prefix of itself, but for KG4's own
// rule), and each DXCC number stands at one entry of that number.
#include "call_lookup.h"
#include "country_file.h"
#include "fuzz_check.h"
#include "station_list.h"
#include "test_doubles.h"
#include "text_reader.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::size_t piece = 1 + data[0] % 61;
    std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
    testing_support::piecewise_source source(file, piece);
    common::text_reader reader(source, 16 + data[0] % 200);
    divaviv::country_table table;
    const divaviv::import_result result = divaviv::read_country_file(reader, table);
    if (result.failed()) {
        FUZZ_CHECK(result.error.what_kind != divaviv::import_error::kind::unreadable);
        FUZZ_CHECK(result.records.empty());
        FUZZ_CHECK(result.error.what_kind == divaviv::import_error::kind::empty
                       ? table.entities.empty()
                       : result.error.at >= 1 && !result.error.what.empty());
        return 0;
    }
    FUZZ_CHECK(!reader.failed());
    FUZZ_CHECK(result.records.size() == table.entities.size() && !table.entities.empty());
    divaviv::record_parser parser;
    for (std::size_t e = 0; e < result.records.size(); ++e) {
        const std::string& record = result.records[e];
        FUZZ_CHECK(record == table.entities[e].record(table.entities[e].name));
        divaviv::station_record parsed;
        const divaviv::field_report report = parser.parse(record, parsed);
        FUZZ_CHECK(!report.any());
        FUZZ_CHECK(!parsed.tag.empty() && !parsed.name.empty());
        FUZZ_CHECK(parsed.tag.size() + parsed.name.size() < record.size());
        FUZZ_CHECK(record.compare(0, parsed.tag.size() + 1, std::string(parsed.tag) + ":") == 0);
        FUZZ_CHECK(parsed.cq_zone == table.entities[e].cq_zone && parsed.itu_zone == table.entities[e].itu_zone);
        for (char c : record)
            FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != '\x7F' && c != ';');
    }
    // With numbers, each stands at an entry of its own, one without '*' where it has one.
    for (std::size_t e = 0; e < table.entities.size(); ++e) {
        const divaviv::country_entity& entity = table.entities[e];
        FUZZ_CHECK(table.numbered ? entity.dxcc >= 1 && entity.dxcc <= 999 : entity.dxcc == 0);
        const std::size_t counting = table.counting_entry(e);
        FUZZ_CHECK(table.numbered ? table.entities[counting].dxcc == entity.dxcc : counting == e);
        FUZZ_CHECK(table.counting_entry(counting) == counting);
        FUZZ_CHECK(!table.entities[counting].counts_for_other_awards_only() || entity.counts_for_other_awards_only());
    }
    FUZZ_CHECK(table.counted_entities() <= table.entities.size() &&
               (table.numbered || table.counted_entities() == table.entities.size()));
    auto same = [](const std::optional<divaviv::call_entity>& found, const divaviv::call_entity& alias) {
        return found && found->entity == alias.entity && found->cq_zone == alias.cq_zone &&
               found->itu_zone == alias.itu_zone;
    };
    for (const auto& [call, alias] : table.exact_calls) {
        FUZZ_CHECK(alias.entity < table.entities.size() && !call.empty());
        FUZZ_CHECK(same(divaviv::find_call_entity(table, call), alias));
    }
    for (const auto& [prefix, alias] : table.prefixes) {
        FUZZ_CHECK(alias.entity < table.entities.size() && !prefix.empty());
        // A call of KG4 with more after it is placed by its suffix, not as the file says.
        const bool kg4_rule = prefix.starts_with("KG4") && prefix.size() > 3;
        if (prefix.find('/') == std::string::npos && !table.exact_calls.count(prefix) && !kg4_rule)
            FUZZ_CHECK(same(divaviv::find_call_entity(table, prefix), alias));
    }
    return 0;
}
