#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Writes the metrics of the map's label faces compiled into divaviv
(divaviv/map/label_font_table.cpp).

    tools/label_font.py [FONT...] > divaviv/map/label_font_table.cpp

The fonts default to the two that draw "sans-serif" on Debian: DejaVu Sans
(fonts-dejavu-core), which fontconfig gives and so rsvg-convert draws with,
and Liberation Sans (fonts-liberation), which Chromium draws with, as its
default sans-serif face is Arial and fontconfig gives Liberation Sans for
that. The map measures a label as the larger of them. Kept per character
the map draws (printable ASCII, Latin-1 and Latin Extended-A, and the rest
of Windows-1252, the characters of the lists and logs that older Windows
programs write): its advance and its ink's bounding box (glyf), in font
units; and every pair that kerning moves apart (GPOS and the old kern
table), so that the width measured is never less than the width drawn.
Needs python3-fonttools.

Stops with an error if the font does anything else the measure would miss:
a default ligature of ASCII letters that is wider, or inks further, than the
letters it replaces.
"""
import sys

from fontTools.ttLib import TTFont

DEFAULTS = ["/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"]
# Windows-1252's characters at 0x80 to 0x9F, where Latin-1 has controls.
WINDOWS_1252_EXTRAS = [0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039,
                       0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
                       0x0161, 0x203A, 0x0153, 0x017E, 0x0178]
DRAWN = sorted(set(range(0x20, 0x7F)) | set(range(0xA0, 0x180)) | set(WINDOWS_1252_EXTRAS))


# What a shaper applies to Latin text unasked.
DEFAULT_SUBSTITUTIONS = {"ccmp", "locl", "rlig", "liga", "clig", "calt", "rclt"}


def lookups(table, wanted_types, extension_type, features=None):
    """The subtables of every lookup of the given types, extensions unwrapped;
    with `features`, only of the lookups those features use."""
    used = None
    if features is not None:
        used = {i for record in table.FeatureList.FeatureRecord if record.FeatureTag in features
                for i in record.Feature.LookupListIndex}
    for index, lookup in enumerate(table.LookupList.Lookup):
        if used is not None and index not in used:
            continue
        for sub in lookup.SubTable:
            kind = lookup.LookupType
            if kind == extension_type:
                sub, kind = sub.ExtSubTable, sub.ExtSubTable.LookupType
            if kind in wanted_types:
                yield kind, sub


def x_advance(value):
    return getattr(value, "XAdvance", 0) or 0 if value is not None else 0


def widening_pairs(font, glyph_of):
    """(first, second) -> font units kerning adds between them, when it adds any.

    Every pair-positioning lookup of every script counts, positive values
    summed: an upper bound whichever of them the shaper applies."""
    drawn_glyphs = {glyph: code for code, glyph in glyph_of.items()}
    pairs = {}

    def add(first, second, value):
        if value > 0 and first in drawn_glyphs and second in drawn_glyphs:
            key = (drawn_glyphs[first], drawn_glyphs[second])
            pairs[key] = pairs.get(key, 0) + value

    if "GPOS" in font:
        for _, sub in lookups(font["GPOS"].table, {2}, 9):
            if sub.Format == 1:
                for i, first in enumerate(sub.Coverage.glyphs):
                    for record in sub.PairSet[i].PairValueRecord:
                        if getattr(record, "Value2", None) is not None and getattr(record.Value2, "XPlacement", 0):
                            sys.exit("kerning moves a second glyph: not measured")
                        add(first, record.SecondGlyph, x_advance(record.Value1))
            else:
                classes1, classes2 = sub.ClassDef1.classDefs, sub.ClassDef2.classDefs
                covered = set(sub.Coverage.glyphs)
                for first in drawn_glyphs:
                    if first not in covered:
                        continue
                    row = sub.Class1Record[classes1.get(first, 0)]
                    for second in drawn_glyphs:
                        add(first, second, x_advance(row.Class2Record[classes2.get(second, 0)].Value1))
    if "kern" in font:
        legacy = {}
        for table in font["kern"].kernTables:
            for (first, second), value in table.kernTable.items():
                if value > 0 and first in drawn_glyphs and second in drawn_glyphs:
                    legacy[(drawn_glyphs[first], drawn_glyphs[second])] = value
        for key, value in legacy.items():
            pairs[key] = max(pairs.get(key, 0), value)
    return pairs


def ink(glyf, glyph):
    g = glyf[glyph]
    if not hasattr(g, "xMin") or g.numberOfContours == 0:
        return None
    return g.xMin, g.xMax, g.yMin, g.yMax


def check_ligatures(font, glyph_of, glyf, hmtx):
    drawn_glyphs = set(glyph_of.values())
    if "GSUB" not in font:
        return
    for _, sub in lookups(font["GSUB"].table, {4}, 7, DEFAULT_SUBSTITUTIONS):
        for first, ligatures in sub.ligatures.items():
            for ligature in ligatures:
                parts = [first] + list(ligature.Component)
                if not all(p in drawn_glyphs for p in parts):
                    continue
                pen, right, top, bottom = 0, 0, 0, 0
                for p in parts:
                    box = ink(glyf, p)
                    if box:
                        right = max(right, pen + box[1])
                        bottom, top = min(bottom, box[2]), max(top, box[3])
                    pen += hmtx[p][0]
                box = ink(glyf, ligature.LigGlyph)
                left_of_parts = ink(glyf, first)[0] if ink(glyf, first) else 0
                if hmtx[ligature.LigGlyph][0] > pen or (box and (box[1] > right or box[0] < left_of_parts or
                                                                box[2] < bottom or box[3] > top)):
                    sys.exit(f"ligature {ligature.LigGlyph} of {parts} reaches beyond its letters")


def face(path, index):
    """One face's tables, as C++ definitions, and its entry in the list of faces."""
    font = TTFont(path)
    cmap = font.getBestCmap()
    glyf, hmtx = font["glyf"], font["hmtx"]
    missing = [f"U+{code:04X}" for code in DRAWN if code not in cmap]
    if missing:
        sys.exit(f"{path} has no glyph for {', '.join(missing)}")
    glyph_of = {code: cmap[code] for code in DRAWN}
    check_ligatures(font, glyph_of, glyf, hmtx)
    pairs = widening_pairs(font, glyph_of)
    name = font["name"].getDebugName(4)
    version = font["name"].getDebugName(5)
    lines = [f"// {name} ({version})", f"const label_glyph glyphs_{index}[{len(DRAWN)}] = {{"]
    for code in DRAWN:
        glyph = glyph_of[code]
        box = ink(glyf, glyph) or (0, 0, 0, 0)
        shown = {" ": "space", "\\": "backslash", "\xa0": "no-break space", "\xad": "soft hyphen"}.get(
            chr(code), chr(code))
        lines.append(f"    {{0x{code:04X}, {hmtx[glyph][0]}, {box[0]}, {box[1]}, {box[2]}, {box[3]}}},  // {shown}")
    lines.append("};")
    lines.append(f"const label_kerning_pair widening_{index}[] = {{")
    for (first, second), value in sorted(pairs.items()):
        pair = (chr(first) + chr(second)).replace("\\", "backslash ")  # no line-continuing comment
        lines.append(f"    {{{first}, {second}, {value}}},  // {pair}")
    lines.append("    {0, 0, 0},")
    lines.append("};")
    entry = (f'    {{"{name}", {font["head"].unitsPerEm}, {font["hhea"].ascent}, {-font["hhea"].descent}, '
             f"glyphs_{index}, {len(DRAWN)}, widening_{index}, {len(pairs)}}},")
    return lines, entry, f"{name} ({version})"


def main():
    paths = sys.argv[1:] or DEFAULTS
    faces = [face(path, i) for i, path in enumerate(paths)]
    print("// SPDX-License-Identifier: MIT")
    print("// Generated by tools/label_font.py from " + " and ".join(f[2] for f in faces) + ",")
    print("// as Debian installs them. Do not edit: run the script again.")
    print('#include "label_font_table.h"')
    print()
    print("namespace divaviv {")
    print("namespace {")
    print()
    print("// The character, its advance, then the ink's left, right, bottom and top (y")
    print("// up; no ink: all 0), by character.")
    print("// Then the pairs that kerning draws further apart than their advances, and by")
    print("// how much, as character codes.")
    for lines, _, _ in faces:
        print("\n".join(lines))
        print()
    print("}  // namespace")
    print()
    print("const label_face label_font_faces[] = {")
    for _, entry, _ in faces:
        print(entry)
    print("};")
    print(f"const int label_font_face_count = {len(faces)};")
    print()
    print("}  // namespace divaviv")


if __name__ == "__main__":
    main()
