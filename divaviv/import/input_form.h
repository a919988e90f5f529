// SPDX-License-Identifier: MIT
// Which of the files the import knows a file is, told by its first bytes,
// never by its name: a log or a country file, and in which form.
#pragma once

#include <cstddef>
#include <string_view>

namespace divaviv {

enum class input_form {
    adif,         // ADIF's tag form (.adi), which every logger exports
    adx,          // ADIF's XML form (.adx), which the import does not read
    country_dat,  // the country file as cty.dat
    country_csv,  // the country file as cty.csv
    not_text,     // a NUL before anything else tells what it is
    blank,        // nothing but blanks, or nothing at all
};

// How many of a file's first bytes tell its form.
inline constexpr std::size_t input_sniff_bytes = 4096;

// The form of a file whose first input_sniff_bytes bytes (or all of a
// shorter file) are `first_bytes`, up to its first NUL:
//   adx          where it begins with "<?xml" or "<ADX" (after a byte-order
//                mark and blanks);
//   adif         where it holds a field or marker ("<letters:digit",
//                "<letters>"; a country file's only '<' opens a position
//                such as "<41.7/72.7>");
//   country_dat  where its first line that is not blank has seven colons or
//                more, as an entity line's eight fields end in colons (a
//                damaged one keeps most);
//   country_csv  where that line is one of cty.csv: nine commas or more,
//                digits in the third, fifth and sixth fields (DXCC number,
//                zones);
//   not_text     where a NUL comes before any of these;
//   blank        where nothing but blanks come;
//   adif         otherwise: free text before the first field, however long
//                a log's header runs.
input_form input_form_of(std::string_view first_bytes);

}  // namespace divaviv
