// SPDX-License-Identifier: MIT
#include "map_words.h"

#include <array>
#include <cstddef>

namespace divaviv {
namespace {

// In the order of map_word. The German words are those the map has always
// had; the degree sign and umlauts are UTF-8, as the document is.
constexpr std::array<map_wording, static_cast<std::size_t>(map_word::count_of_words)> table{{
    {"Mittabstandstreue Azimutalkarte: Entfernung in {}, Richtung in Grad von Nord",
     "Azimuthal equidistant map: distance in {}, bearing in degrees from north"},
    {"km", "km"},
    {"Meilen", "miles"},
    {"Station", "station"},
    {"Stationen", "stations"},
    {": Punkt mit Kennung", ": dot with its tag"},
    {" aus Zeilen mit Warnung: Lage fraglich", " from lines with a warning: position doubtful"},
    {" weiter als der Rand: Strich am Rand in ihrer Richtung", " beyond the rim: a tick on the rim at their bearing"},
    {"Kennung", "tag"},
    {"Kennungen", "tags"},
    {" ohne Platz", " without room"},
    {": Liste unter der Karte", ": listed under the map"},
    {"mehr als {} Stationen: Punkte ohne Kennung", "more than {} stations: dots without tags"},
    {"Ringe alle {}", "Rings every {}"},
    {"Rand: Gegenpunkt, {}", "Rim: antipode, {}"},
    {"Rand: {}", "Rim: {}"},
    {"Land: Natural Earth", "Land: Natural Earth"},
    {"Ohne Platz auf der Karte, nach Richtung: Kennung, Richtung, Entfernung",
     "Without room on the map, by bearing: tag, bearing, distance"},
    {"und {} weitere ab {}", "and {} more from {}"},
    {" (Lage fraglich)", " (position doubtful)"},
    {"O", "E"},
    {"Nacht: Sonne mehr als 6\xC2\xB0 unter dem Horizont", "Night: the sun more than 6\xC2\xB0 below the horizon"},
    {"D\xC3\xA4mmerung: Sonne bis 6\xC2\xB0 unter dem Horizont", "Twilight: the sun up to 6\xC2\xB0 below the horizon"},
    {"Tag und Nacht am {}", "Day and night at {}"},
    {"Sonne im Zenit", "Sun overhead"},
    {"Locator-Gro\xC3\x9F" "felder (20\xC2\xB0 \xC3\x97 10\xC2\xB0)", "Locator fields (20\xC2\xB0 \xC3\x97 10\xC2\xB0)"},
    {"Locator-Gro\xC3\x9F" "felder (20\xC2\xB0 \xC3\x97 10\xC2\xB0) und Mittelfelder (2\xC2\xB0 \xC3\x97 1\xC2\xB0)",
     "Locator fields (20\xC2\xB0 \xC3\x97 10\xC2\xB0) and squares (2\xC2\xB0 \xC3\x97 1\xC2\xB0)"},
    {"Ma\xC3\x9F" "stab entlang der Radien: {}", "Scale along the radii: {}"},
    {", best\xC3\xA4tigt", ", confirmed"},
    {", nur gearbeitet", ", worked only"},
    {", noch gesucht", ", still needed"},
    {"{} best\xC3\xA4tigt, {} nur gearbeitet", "{} confirmed, {} worked only"},
    {", {} noch gesucht", ", {} still needed"},
    {": Stationen an ihrem Standort (LAT/LON, GRIDSQUARE)", ": stations at their own positions (LAT/LON, GRIDSQUARE)"},
    {": Gebiete nach der L\xC3\xA4nderdatei (Rufzeichen ohne Standort)",
     ": entities placed by the country file (calls without a position)"},
    {": Gebiete nach der L\xC3\xA4nderdatei", ": entities at the country file's positions"},
    {": DXCC-Gebiete nach der L\xC3\xA4nderdatei", ": DXCC entities at the country file's positions"},
}};

}  // namespace

// The view points to text that lasts as long as the program, so callers may keep it.
std::string_view map_words(map_language language, map_word word)
{
    // The word's value is its row number, so the table must follow the order of map_word exactly:
    // a row out of place would give a wrong text without any error. count_of_words is the table's
    // size, not a word, and must not be passed.
    const map_wording& row = table[static_cast<std::size_t>(word)];
    return language == map_language::english ? row.english : row.german;
}

// Fills the placeholders from left to right with the values in the order given, so both languages
// of a wording must name them in the same order. The values are copied into the result and need to
// last only for the call.
std::string map_words(map_language language, map_word word, std::initializer_list<std::string_view> values)
{
    const std::string_view text = map_words(language, word);
    std::string out;
    const std::string_view* value = values.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        // At the last character compare() sees just one character, so nothing is read past the
        // end. Once the values run out, a further "{}" is copied as it stands; values left over
        // are ignored. Inserted values are not scanned again, so braces within them stay.
        if (text.compare(i, 2, "{}") == 0 && value != values.end()) {
            out += *value++;
            // Steps over the opening brace, and the loop's own increment over the closing one.
            // "und {} weitere ab {}" with "3" and "50 km" becomes "und 3 weitere ab 50 km".
            ++i;
        } else {
            // Copying byte by byte keeps umlauts and degree signs whole, as no byte of a longer
            // UTF-8 sequence can equal a brace.
            out += text[i];
        }
    }
    return out;
}

}  // namespace divaviv
