// SPDX-License-Identifier: MIT
#include "log_stations.h"

#include "call_lookup.h"
#include "geometry.h"
#include "text_basics.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <vector>

namespace divaviv {
namespace {

using common::ascii_upper;
using common::equal_ignoring_case;
using common::is_blank_or_control;
using common::trimmed;

// ADIF's "XDDD MM.MMM": N/S for a latitude, E/W for a longitude, then
// degrees, a space and minutes below 60. Signed degrees, north and east
// positive.
bool adif_degrees(std::string_view text, char positive, char negative, double limit, double& value)
{
    text = trimmed(text);
    if (text.empty())
        return false;
    char hemisphere = ascii_upper(text.front());
    if (hemisphere != positive && hemisphere != negative)
        return false;
    text.remove_prefix(1);
    std::size_t space = text.find(' ');
    if (space == std::string_view::npos || space == 0 || space > 3)
        return false;
    std::string_view whole = text.substr(0, space), minutes = trimmed(text.substr(space));
    int degrees = 0;
    for (char c : whole) {
        if (c < '0' || c > '9')
            return false;
        degrees = degrees * 10 + (c - '0');
    }
    std::size_t point = minutes.find('.');
    std::string_view minute_digits = minutes.substr(0, point);
    if (minute_digits.empty() || minute_digits.size() > 2 ||
        minute_digits.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    if (point != std::string_view::npos &&
        (point + 1 == minutes.size() ||
         minutes.substr(point + 1).find_first_not_of("0123456789") != std::string_view::npos))
        return false;
    double minute = 0;
    auto [end, error] = std::from_chars(minutes.data(), minutes.data() + minutes.size(), minute);
    if (error != std::errc() || end != minutes.data() + minutes.size() || minute >= 60.0)
        return false;
    double magnitude = degrees + minute / 60.0;
    if (magnitude > limit)
        return false;
    value = hemisphere == positive ? magnitude : -magnitude;
    return true;
}

// A zone: decimal digits up to `limit`; none where the field is missing or
// empty. False when it cannot be read.
bool adif_zone(const adif_value& field, int limit, std::optional<int>& zone)
{
    zone.reset();
    std::string_view text = trimmed(field.data);
    if (!field.present || text.empty())
        return true;
    if (text.size() > 3 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    int value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    zone = value;
    return value <= limit;
}

// Degrees with four decimals (about 10 m), "-0.0000" written unsigned.
std::string four_decimals(double degrees)
{
    std::string text = common::fixed_point(degrees, 4);
    return text == "-0.0000" ? text.substr(1) : text;
}

// The name as the station list can hold it: its separators turned into
// commas, control bytes into spaces, no blanks around it.
std::string list_name(std::string_view text)
{
    std::string name(text);
    for (char& c : name) {
        if (c == ':' || c == ';')
            c = ',';
        else if (common::is_control(c))
            c = ' ';
    }
    return std::string(trimmed(name));
}

// A call (or a band, a mode) as a message shows it.
std::string shown_value(const adif_value& value)
{
    std::string shown(trimmed(value.data).substr(0, 32));
    for (char& c : shown)
        c = is_blank_or_control(c) ? ' ' : ascii_upper(c);
    return shown;
}

// Why a call cannot be a tag, or nothing.
const char* call_fault(std::string_view call)
{
    if (call.empty())
        return "kein Rufzeichen (CALL)";
    for (char c : call)
        if (is_blank_or_control(c) || c == ':' || c == ';')
            return "Rufzeichen mit Leer- oder Trennzeichen";
    return nullptr;
}

bool says(const adif_value& field, std::string_view wanted)
{
    return field.present && equal_ignoring_case(trimmed(field.data), wanted);
}

bool confirmed_by(const adif_value& field) { return says(field, "Y") || says(field, "V"); }

bool confirmed(const adif_qso& qso)
{
    return confirmed_by(qso[adif_field::qsl_rcvd]) || confirmed_by(qso[adif_field::lotw_qsl_rcvd]) ||
           confirmed_by(qso[adif_field::eqsl_qsl_rcvd]);
}

qso_status status_of(bool confirmed) { return confirmed ? qso_status::confirmed : qso_status::worked; }

bool says_any(const adif_value& field, const std::vector<std::string>& wanted)
{
    return std::any_of(wanted.begin(), wanted.end(), [&field](const std::string& value) { return says(field, value); });
}

// A DXCC entity code: decimal digits, at most three after leading zeros.
bool dxcc_number(std::string_view text, int& number)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    text.remove_prefix(std::min(text.find_first_not_of('0'), text.size()));
    if (text.size() > 3)
        return false;
    number = 0;
    for (char c : text)
        number = number * 10 + (c - '0');
    return true;
}

// A value of the log kept to be shown, once.
void keep_value(log_values& kept, const adif_value& field)
{
    const std::string_view value = trimmed(field.data);
    std::vector<std::string>& seen = kept.seen;
    if (!field.present || value.empty() ||
        std::any_of(seen.begin(), seen.end(), [value](const std::string& k) { return equal_ignoring_case(k, value); }))
        return;
    std::string shown = shown_value(field);
    if (std::find(seen.begin(), seen.end(), shown) != seen.end())
        return;
    if (seen.size() < contents_kept)
        seen.push_back(std::move(shown));
    else
        kept.more = true;
}

// What both passes over a log do with each QSO first.
class log_pass : public adif_qso_sink {
protected:
    log_pass(const country_table* countries, const qso_selection& selection)
        : countries_(countries), selection_(selection), gathering_(selection.selects())
    {
    }

    // Counts the QSO, notes how its record ended and what its DXCC field
    // says; false when the selection passes it over.
    bool select(const adif_qso& qso)
    {
        result_.qsos.read = qso.number;
        if (split_.qso != 0) {
            // Now that the second call is known.
            const std::string call = shown_value(qso[adif_field::call]);
            note(split_.qso, split_.call,
                 std::string(adif_field_name(split_.field)) + " ein zweites Mal ohne <EOR> davor, ab dort QSO " +
                     std::to_string(qso.number) + (call.empty() ? "" : " (" + call + ")"));
            split_.qso = 0;
        }
        if (qso.end == adif_record_end::repeated_field)
            split_ = {qso.number, shown_value(qso[adif_field::call]), qso.repeated};
        if (qso.end == adif_record_end::end_of_file)
            note(qso.number, shown_value(qso[adif_field::call]), "kein <EOR> am Dateiende, trotzdem gelesen");
        if (gathering_)
            gather(qso);
        if (!selection_.keeps(qso))
            return false;
        ++result_.qsos.selected;
        read_number(qso);
        return true;
    }

    // Whether the selected QSO's DXCC field decides its entity.
    bool number_decides() const { return number_.what != dxcc_says::nothing; }
    // The selected QSO's entity: as its DXCC field says, else `by_call`.
    std::optional<call_entity> entity(const std::optional<call_entity>& by_call) const
    {
        switch (number_.what) {
        case dxcc_says::nothing:
            break;
        case dxcc_says::no_entity:
            return std::nullopt;
        case dxcc_says::entry: {
            if (by_call && countries_->entities[by_call->entity].dxcc == number_.number)
                return by_call;  // its own entry of the number, with its alias's zones
            const country_entity& entry = countries_->entities[number_.entry];
            return call_entity{number_.entry, entry.cq_zone, entry.itu_zone};
        }
        }
        return by_call;
    }
    // Why a selected QSO has no entity where it has no position either.
    const char* why_no_entity() const { return number_.what == dxcc_says::no_entity ? ", DXCC 0: kein Land" : ""; }

    void note(std::int64_t qso, std::string call, std::string what)
    {
        if (result_.findings.size() < findings_kept)
            result_.findings.push_back({qso, std::move(call), std::move(what)});
        else
            ++result_.findings_not_kept;
    }

    // The result after the whole log, or after `error`.
    bool ended_well(const import_error& error)
    {
        if (error.what_kind == import_error::kind::none)
            return true;
        result_ = {};
        result_.error = error;
        return false;
    }

    // A log that gives nothing to write, in the words of the error.
    void nothing_to_write(const char* what_else)
    {
        const qso_counts& qsos = result_.qsos;
        result_.error = {import_error::kind::empty, "", 0,
                         qsos.read == 0       ? "enthaelt kein QSO"
                         : qsos.selected == 0 ? "enthaelt keine ausgewaehlten QSOs"
                                              : what_else};
    }

    const country_table* countries_;
    import_result result_;

private:
    void gather(const adif_qso& qso)
    {
        log_contents& contents = result_.contents;
        keep_value(contents.bands, qso[adif_field::band]);
        keep_value(contents.modes, qso[adif_field::mode]);
        keep_value(contents.submodes, qso[adif_field::submode]);
        contents.confirmation_fields = contents.confirmation_fields || qso[adif_field::qsl_rcvd].present ||
                                       qso[adif_field::lotw_qsl_rcvd].present || qso[adif_field::eqsl_qsl_rcvd].present;
    }

    void read_number(const adif_qso& qso)
    {
        number_ = {};
        const adif_value& field = qso[adif_field::dxcc];
        const std::string_view text = trimmed(field.data);
        if (!field.present || (text.empty() && !field.too_long))
            return;
        ++result_.qsos.with_number;
        if (!countries_ || !countries_->numbered)
            return;
        int number = 0;
        if (field.too_long || !dxcc_number(text, number))
            return note(qso.number, shown_value(qso[adif_field::call]), "DXCC nicht lesbar, Land nach dem Rufzeichen");
        if (number == 0) {
            number_.what = dxcc_says::no_entity;
        } else if (const std::optional<std::size_t> entry = countries_->entry_for_number(number)) {
            number_ = {dxcc_says::entry, number, *entry};
        } else if (!warned_numbers_[static_cast<std::size_t>(number)]) {
            warned_numbers_[static_cast<std::size_t>(number)] = true;
            note(qso.number, shown_value(qso[adif_field::call]),
                 "DXCC " + std::to_string(number) + " nicht in der Laenderdatei, Land nach dem Rufzeichen");
        }
    }

    const qso_selection& selection_;
    const bool gathering_;
    struct {
        std::int64_t qso = 0;  // 0: no record split
        std::string call;
        adif_field field = adif_field::call;
    } split_;
    // What the selected QSO's DXCC field says of its entity.
    enum class dxcc_says { nothing, no_entity, entry };
    struct {
        dxcc_says what = dxcc_says::nothing;
        int number = 0;
        std::size_t entry = 0;  // the entry that DXCC counts the number at
    } number_;
    std::vector<bool> warned_numbers_ = std::vector<bool>(1000);  // numbers of up to three digits
};

// The fields that give a QSO's station; a value too long for one of them
// leaves the QSO out.
constexpr adif_field station_fields[] = {adif_field::call, adif_field::lat,  adif_field::lon, adif_field::gridsquare,
                                         adif_field::gridsquare_ext, adif_field::cqz, adif_field::ituz,
                                         adif_field::qth, adif_field::name, adif_field::country};

class station_pass final : public log_pass {
public:
    station_pass(const country_table* countries, const qso_selection& selection) : log_pass(countries, selection) {}

    void take(const adif_qso& qso) override
    {
        count_own_locator(qso);
        if (select(qso))
            place(qso);
    }

    import_result finish(const import_error& error);

private:
    // A call's QSOs without a position placed at one entity.
    struct at_entity {
        std::size_t entity = 0;
        std::int64_t qsos = 0, by_number = 0;
        bool confirmed = false;  // one of them
    };
    struct call_state {
        std::optional<call_entity> entity;  // by the call alone
        bool own_position = false;  // in any QSO
        std::int64_t qsos_without_position = 0;  // selected and not left out for a fault of their own
        // One of those is confirmed: so is every station of the call, as
        // the QSO may have been with any of them.
        bool confirmed_without_position = false;
        // Those placed by the country file, for as long as the call may have
        // no position: at `placed.entity`, the call's own entity where it has
        // one, and where a DXCC field put them elsewhere, at each such entity.
        at_entity placed;
        std::vector<at_entity> elsewhere;
        // Findings of those that stay unplaced, for as long.
        std::vector<import_finding> held;
        std::int64_t held_not_kept = 0;
    };

    struct qso_zones {
        std::optional<int> cq, itu;  // none where the QSO gives none
    };
    struct qso_position {
        double north = 0, east = 0;
        const char* missing = nullptr;  // why the QSO has no position; null where it has one
    };
    void place(const adif_qso& qso);
    std::optional<qso_zones> checked_fields(const adif_qso& qso);
    static qso_position position_of(const adif_qso& qso);
    void place_at_position(const adif_qso& qso, const std::string& tag, const qso_zones& zones, const qso_position& at,
                           bool qso_confirmed);
    void place_by_country(const adif_qso& qso, call_state& state, const char* no_position, bool qso_confirmed);
    call_state& state_of(const std::string& tag)
    {
        auto [entry, first] = calls_.try_emplace(tag);
        if (first && countries_) {
            entry->second.entity = find_call_entity(*countries_, tag);
            if (entry->second.entity)
                entry->second.placed.entity = entry->second.entity->entity;
        }
        return entry->second;
    }
    void left_out(const adif_qso& qso, std::string what)
    {
        ++left_out_;
        note(qso.number, shown_value(qso[adif_field::call]), std::move(what));
    }
    void count_own_locator(const adif_qso& qso)
    {
        const std::string_view text = trimmed(qso[adif_field::my_gridsquare].data);
        locator_position unused;
        if (!parse_locator(text, unused))
            return;
        locator_count& count = own_locators_.try_emplace(std::string(text), locator_count{0, qso.number}).first->second;
        ++count.qsos;
    }

    std::unordered_map<std::string, call_state> calls_;
    // Call and position of every record, and its number.
    std::unordered_map<std::string, std::size_t> stations_;
    std::vector<const call_state*> record_calls_;  // the call of each record (the map's nodes stay put)
    struct locator_count {
        std::int64_t qsos = 0;
        std::int64_t first = 0;  // the QSO that carried it first
    };
    std::unordered_map<std::string, locator_count> own_locators_;
    std::int64_t left_out_ = 0;  // selected QSOs left out for a fault of their own
    std::int64_t with_position_ = 0;  // selected QSOs with a position of their own
};

// The fields a QSO's station takes, checked: its zones, or nothing where a
// fault of its own leaves the QSO out (noted here).
std::optional<station_pass::qso_zones> station_pass::checked_fields(const adif_qso& qso)
{
    for (adif_field f : station_fields)
        if (qso[f].too_long) {
            left_out(qso, std::string(adif_field_name(f)) + " laenger als " + std::to_string(adif_value_limit) + " Bytes");
            return std::nullopt;
        }
    if (const char* fault = call_fault(trimmed(qso[adif_field::call].data))) {
        left_out(qso, fault);
        return std::nullopt;
    }
    qso_zones zones;
    if (!adif_zone(qso[adif_field::cqz], 40, zones.cq)) {
        left_out(qso, "CQZ nicht lesbar");
        return std::nullopt;
    }
    if (!adif_zone(qso[adif_field::ituz], 90, zones.itu)) {
        left_out(qso, "ITUZ nicht lesbar");
        return std::nullopt;
    }
    return zones;
}

void station_pass::place(const adif_qso& qso)
{
    const std::optional<qso_zones> zones = checked_fields(qso);
    if (!zones)
        return;
    const qso_position at = position_of(qso);
    const std::string tag = common::upper_cased(trimmed(qso[adif_field::call].data));
    const bool qso_confirmed = confirmed(qso);
    if (at.missing)
        return place_by_country(qso, state_of(tag), at.missing, qso_confirmed);
    place_at_position(qso, tag, *zones, at, qso_confirmed);
}

// Where a QSO puts its station: LAT and LON where both can be read, else the
// centre of GRIDSQUARE; where neither, why not.
station_pass::qso_position station_pass::position_of(const adif_qso& qso)
{
    qso_position at;
    const adif_value &lat = qso[adif_field::lat], &lon = qso[adif_field::lon], &grid = qso[adif_field::gridsquare];
    if (lat.present && lon.present && adif_degrees(lat.data, 'N', 'S', 90.0, at.north) &&
        adif_degrees(lon.data, 'E', 'W', 180.0, at.east))
        return at;
    if (!grid.present) {
        at.missing = lat.present || lon.present ? "LAT/LON nicht lesbar" : "kein Standort (LAT/LON, GRIDSQUARE)";
        return at;
    }
    // An extension that is no locator leaves the square it extends.
    std::string_view square = trimmed(grid.data);
    char longer[10];
    std::size_t size = square.copy(longer, sizeof longer);
    if (square.size() == 8 && qso[adif_field::gridsquare_ext].present)
        size += trimmed(qso[adif_field::gridsquare_ext].data).copy(longer + size, sizeof longer - size);
    locator_position centre;
    if (parse_locator(std::string_view(longer, size), centre) || parse_locator(square, centre)) {
        at.east = centre.longitude;
        at.north = centre.latitude;
    } else {
        at.missing = square.size() == 2 ? "GRIDSQUARE mit 2 Zeichen zu grob" : "GRIDSQUARE ist kein Locator";
    }
    return at;
}

// One station per call and position as written; the first QSO there gives
// its name and zones, any confirms it. (The call's state is looked up only
// then: most QSOs are of a station seen before.)
void station_pass::place_at_position(const adif_qso& qso, const std::string& tag, const qso_zones& zones,
                                     const qso_position& at, bool qso_confirmed)
{
    ++with_position_;
    const std::string latitude = four_decimals(at.north), longitude = four_decimals(at.east);
    const auto [station, first] = stations_.try_emplace(tag + ':' + latitude + ':' + longitude, result_.records.size());
    if (!first) {
        if (qso_confirmed)
            result_.marks[station->second].status = qso_status::confirmed;
        return;
    }
    call_state& state = state_of(tag);
    state.own_position = true;
    const std::optional<call_entity> qso_entity = entity(state.entity);
    const country_entity* entity = qso_entity ? &countries_->entities[qso_entity->entity] : nullptr;
    std::string name;
    for (adif_field f : {adif_field::qth, adif_field::name, adif_field::country})
        if (qso[f].present && !(name = list_name(qso[f].data)).empty())
            break;
    if (name.empty())
        name = entity ? entity->name : tag;
    const int cq_zone = zones.cq.value_or(qso_entity ? qso_entity->cq_zone : 0);
    const int itu_zone = zones.itu.value_or(qso_entity ? qso_entity->itu_zone : 0);
    result_.records.push_back(tag + ':' + name + ':' + std::to_string(cq_zone) + ':' + latitude + ':' + longitude +
                              ':' + std::to_string(itu_zone));
    result_.marks.push_back({.status = status_of(qso_confirmed), .entity = false});
    record_calls_.push_back(&state);
}

// A QSO without a position: at its entity, unless the call has a position
// in another QSO; what has no entity waits with its finding.
void station_pass::place_by_country(const adif_qso& qso, call_state& state, const char* no_position,
                                    bool qso_confirmed)
{
    ++state.qsos_without_position;
    state.confirmed_without_position = state.confirmed_without_position || qso_confirmed;
    if (!countries_)
        return note(qso.number, shown_value(qso[adif_field::call]), no_position);
    if (const std::optional<call_entity> found = entity(state.entity)) {
        at_entity* at = &state.placed;
        if (found->entity != at->entity) {
            auto other = std::find_if(state.elsewhere.begin(), state.elsewhere.end(),
                                      [&found](const at_entity& placed) { return placed.entity == found->entity; });
            at = other != state.elsewhere.end() ? &*other : &state.elsewhere.emplace_back(at_entity{found->entity});
        }
        ++at->qsos;
        at->by_number += number_decides();
        at->confirmed = at->confirmed || qso_confirmed;
    } else if (state.held.size() < findings_kept) {
        state.held.push_back({qso.number, shown_value(qso[adif_field::call]), no_position + std::string(why_no_entity())});
    } else {
        ++state.held_not_kept;
    }
}

import_result station_pass::finish(const import_error& error)
{
    if (!ended_well(error))
        return std::move(result_);

    // The own locator most QSOs carry, the first seen on a tie.
    const locator_count* best = nullptr;
    for (const auto& [text, count] : own_locators_)
        if (!best || count.qsos > best->qsos || (count.qsos == best->qsos && count.first < best->first)) {
            best = &count;
            result_.own_locator = text;
            result_.own_locator_qsos = count.qsos;
        }

    // The calls without a position of their own: at their entities, or unplaced with their findings.
    struct placed {
        std::int64_t calls = 0, qsos = 0;
        bool confirmed = false;
    };
    std::vector<placed> by_entity(countries_ ? countries_->entities.size() : 0);
    std::vector<import_finding> findings = std::move(result_.findings);
    std::int64_t not_kept = result_.findings_not_kept;
    qso_counts& counts = result_.qsos;
    counts.not_placed = left_out_;
    counts.own_position = with_position_;
    for (std::size_t r = 0; r < record_calls_.size(); ++r)
        if (record_calls_[r]->confirmed_without_position)
            result_.marks[r].status = qso_status::confirmed;
    for (auto& [call, state] : calls_) {
        if (state.own_position) {
            counts.own_position += state.qsos_without_position;
            continue;
        }
        std::int64_t unplaced = state.qsos_without_position;
        auto add = [&](const at_entity& at) {
            if (at.qsos == 0)
                return;
            ++by_entity[at.entity].calls;
            by_entity[at.entity].qsos += at.qsos;
            by_entity[at.entity].confirmed = by_entity[at.entity].confirmed || at.confirmed;
            counts.by_country += at.qsos;
            counts.by_number += at.by_number;
            unplaced -= at.qsos;
        };
        add(state.placed);
        std::for_each(state.elsewhere.begin(), state.elsewhere.end(), add);
        counts.not_placed += unplaced;
        std::move(state.held.begin(), state.held.end(), std::back_inserter(findings));
        not_kept += state.held_not_kept;
    }
    for (std::size_t e = 0; e < by_entity.size(); ++e)
        if (by_entity[e].calls > 0) {
            const country_entity& entity = countries_->entities[e];
            result_.records.push_back(entity.record(entity.name + " (" + std::to_string(by_entity[e].calls) +
                                                    " Rufzeichen, " + std::to_string(by_entity[e].qsos) +
                                                    (by_entity[e].qsos == 1 ? " QSO)" : " QSOs)")));
            result_.marks.push_back({.status = status_of(by_entity[e].confirmed), .entity = true});
        }

    // Every QSO's findings in file order, its notes on the record before its position.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const import_finding& a, const import_finding& b) { return a.qso < b.qso; });
    if (findings.size() > findings_kept) {
        not_kept += static_cast<std::int64_t>(findings.size() - findings_kept);
        findings.resize(findings_kept);
    }
    result_.findings = std::move(findings);
    result_.findings_not_kept = not_kept;
    if (result_.records.empty())
        nothing_to_write("enthaelt keinen Standort");
    return std::move(result_);
}

class needed_pass final : public log_pass {
public:
    needed_pass(const country_table& countries, const qso_selection& selection)
        : log_pass(&countries, selection), standings_(countries.entities.size())
    {
    }

    void take(const adif_qso& qso) override
    {
        if (!select(qso))
            return;
        // A number that decides needs no call.
        std::optional<call_entity> by_call;
        const std::string_view call = trimmed(qso[adif_field::call].data);
        if (!number_decides() && !qso[adif_field::call].too_long && !call_fault(call))
            by_call = call_entity_of(call);
        const std::optional<call_entity> found = entity(by_call);
        if (!found) {
            ++result_.qsos.not_placed;
            return;
        }
        ++result_.qsos.by_country;
        result_.qsos.by_number += number_decides();
        standing& counted = standings_[countries_->counting_entry(found->entity)];
        ++counted.qsos;
        counted.confirmed = counted.confirmed || confirmed(qso);
    }

    import_result finish(const import_error& error)
    {
        if (!ended_well(error))
            return std::move(result_);
        if (result_.qsos.selected == 0) {
            nothing_to_write("");
            return std::move(result_);
        }
        using status = entity_standing::status;
        for (std::size_t e = 0; e < standings_.size(); ++e) {
            if (countries_->counting_entry(e) != e)
                continue;
            const standing& counted = standings_[e];
            result_.entities.push_back({e, counted.confirmed ? status::confirmed
                                           : counted.qsos > 0 ? status::worked
                                                              : status::needed,
                                        counted.qsos});
            if (counted.qsos == 0)
                result_.records.push_back(countries_->entities[e].record(countries_->entities[e].name));
        }
        return std::move(result_);
    }

private:
    // Each call is looked up once: a log holds most of its calls many times.
    std::optional<call_entity> call_entity_of(std::string_view call)
    {
        auto [entry, first] = by_call_.try_emplace(std::string(call));
        if (first)
            entry->second = find_call_entity(*countries_, call);
        return entry->second;
    }

    struct standing {
        std::int64_t qsos = 0;
        bool confirmed = false;
    };
    std::unordered_map<std::string, std::optional<call_entity>> by_call_;  // by the call as written
    std::vector<standing> standings_;  // by the entry that counts the entity
};

}  // namespace

bool qso_selection::keeps(const adif_qso& qso) const
{
    if (!bands.empty() && !says_any(qso[adif_field::band], bands))
        return false;
    if (!modes.empty() && !says_any(qso[adif_field::mode], modes) && !says_any(qso[adif_field::submode], modes))
        return false;
    return !confirmed || divaviv::confirmed(qso);
}

import_result read_log_stations(common::byte_source& log, const country_table* countries,
                                const qso_selection& selection)
{
    station_pass pass(countries, selection);
    const import_error error = read_adif_qsos(log, pass);
    return pass.finish(error);
}

import_result read_needed_entities(common::byte_source& log, const country_table& countries,
                                   const qso_selection& selection)
{
    needed_pass pass(countries, selection);
    const import_error error = read_adif_qsos(log, pass);
    return pass.finish(error);
}

}  // namespace divaviv
