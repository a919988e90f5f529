// SPDX-License-Identifier: MIT
#include "line_warnings.h"

#include <string>

namespace divaviv {

// Spells out every problem bit set in the kept reports, in the order noted and then by field, so a
// field with two bits gives two lines. Nothing is written when nothing was noted.
void line_warnings::write(common::text_writer& out, std::string_view list_name) const
{
    // Indexed like report.problems, so the order here must match the order of the fields there.
    static constexpr const char* field_names[numeric_fields] = {"erste Zahl", "Breite", "Laenge", "zweite Zahl"};
    static constexpr struct {
        field_problem problem;
        const char* text;
    } problems[] = {
        {unreadable, " nicht lesbar, Wert der Zeile davor verwendet"},
        {partly_read, " nur teilweise gelesen"},
        {out_of_range, " ausserhalb des Bereichs"},
    };
    for (const noted& line : shown_)
        for (int field = 0; field < numeric_fields; ++field)
            for (const auto& problem : problems)
                if (line.report.problems[field] & problem.problem)
                    out.put("Warnung: " + std::string(list_name) + " Zeile " + std::to_string(line.line) + ": " +
                            field_names[field] + problem.text + "\n");
    // With 23 lines noted, 20 are spelled out and this says 3.
    if (more_ > 0)
        out.put("Warnung: " + std::to_string(more_) +
                " weitere Zeilen mit Feldern, die nicht wie geschrieben gelesen wurden\n");
}

}  // namespace divaviv
