// SPDX-License-Identifier: MIT
#include "call_lookup.h"

#include "text_basics.h"

#include <algorithm>
#include <string>

namespace divaviv {
namespace {

// Parts that say how a station works, not where.
bool says_how(std::string_view part)
{
    return part == "P" || part == "M" || part == "A" || part == "QRP" || part == "QRPP" || part == "LH";
}

bool at_sea_or_in_the_air(std::string_view part) { return part == "MM" || part == "AM"; }

// The pointer leads into `table` and holds only while that entry stays there; null means no alias.
const call_entity* exact_alias(const country_table& table, std::string_view key)
{
    auto found = table.exact_calls.find(std::string(key));
    return found == table.exact_calls.end() ? nullptr : &found->second;
}

// No alias is longer than longest_alias, so a longer key need not be tried whole.
const call_entity* longest_prefix(const country_table& table, std::string_view key)
{
    // Counting down makes the first hit the longest prefix: for EA8ABC, an alias EA8 is met before
    // EA. An empty key skips the loop and gives null.
    for (std::size_t n = std::min(key.size(), longest_alias); n > 0; --n)
        if (auto found = table.prefixes.find(std::string(key.substr(0, n))); found != table.prefixes.end())
            return &found->second;
    return nullptr;
}

bool two_letters(std::string_view text)
{
    return text.size() == 2 && std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// A whole call: an exact alias, else the longest prefix, with the one rule
// the file cannot say: KG4 is Guantanamo Bay only with a suffix of two
// letters, every other call after it is a US station of the fourth area,
// placed as the file places "KG" or "K".
const call_entity* whole_call(const country_table& table, std::string_view call)
{
    if (const call_entity* found = exact_alias(table, call))
        return found;
    if (call.starts_with("KG4") && call.size() > 3 && !two_letters(call.substr(3)))
        return longest_prefix(table, call.substr(0, 2));
    return longest_prefix(table, call);
}

// Copies the entity out, so the caller's result does not depend on the table's lifetime.
std::optional<call_entity> found(const call_entity* entity)
{
    return entity ? std::optional<call_entity>(*entity) : std::nullopt;
}

}  // namespace

std::optional<call_entity> find_call_entity(const country_table& table, std::string_view call)
{
    const std::string whole = common::upper_cased(common::trimmed(call));
    if (const call_entity* entity = exact_alias(table, whole))
        return *entity;

    // The parts that say where; empty ones (a doubled '/') are none.
    std::string_view parts[2];
    std::size_t count = 0;
    std::string_view rest = whole;
    for (bool more = true; more;) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        more = slash != std::string_view::npos;
        if (more)
            rest.remove_prefix(slash + 1);
        if (part.empty())
            continue;
        if (count > 0 && at_sea_or_in_the_air(part))
            return std::nullopt;
        if (count > 0 && says_how(part))
            continue;
        if (count == 2)
            return std::nullopt;
        parts[count++] = part;
    }
    if (count == 0)
        return std::nullopt;
    if (count == 1)
        return found(whole_call(table, parts[0]));
    if (parts[1].size() == 1 && parts[1][0] >= '0' && parts[1][0] <= '9') {
        std::string moved(parts[0]);
        const std::size_t digit = moved.find_last_of("0123456789");
        if (digit != std::string::npos)
            moved[digit] = parts[1][0];
        return found(whole_call(table, moved));
    }
    return found(longest_prefix(table, parts[1].size() < parts[0].size() ? parts[1] : parts[0]));
}

}  // namespace divaviv
