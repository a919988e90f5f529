// SPDX-License-Identifier: MIT
// A list's or a log's text (a tag, a name) as the map shows it. Lists and
// logs carry no declared encoding: text that is well-formed UTF-8 is read
// as UTF-8, anything else as Windows-1252, which older Windows loggers
// write and whose letters are Latin-1's ("M\xFCnchen" is München). Each
// field is judged on its own. A character that the label font has is kept,
// so that labels are measured as they are drawn; a control, a byte that
// Windows-1252 leaves undefined and any other character shows as '?'.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace divaviv {

// `text` as UTF-8 of the characters shown, at most `most_characters` of them.
std::string shown_station_text(std::string_view text, std::size_t most_characters);

}  // namespace divaviv
