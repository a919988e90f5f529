// SPDX-License-Identifier: MIT
// A list's or a log's text (a tag, a name) as the map shows it. Lists and
// logs carry no declared encoding: text that is well-formed UTF-8 is read
// as UTF-8, anything else as Windows-1252, which older Windows loggers
// write and whose letters are Latin-1's ("M\xFCnchen" is München). Each
// field is judged on its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace divaviv {

// `text` as UTF-8: as it is where it is UTF-8, else each byte as
// Windows-1252 has it, one that it leaves undefined as '?'.
std::string station_text_as_utf8(std::string_view text);

// `text` as a label shows it: at most `most_characters` characters, each
// one that the label font has, so that the label is measured as it is
// drawn; a control and any other character as '?'.
std::string label_text(std::string_view text, std::size_t most_characters);

}  // namespace divaviv
