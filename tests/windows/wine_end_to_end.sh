#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the Windows builds of divaviv and sizefix under wine and compares
# console output, exit status and files byte for byte.
#   wine_end_to_end.sh BIN_DIR SOURCE_DIR
set -u
bin=$(cd "$1" && pwd)
source_dir=$2
export WINEDEBUG=-all
# The maps compared are German whatever the locale of the one who runs this:
# C.UTF-8 names no language and keeps the UTF-8 that names beyond ASCII need.
export LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer on a fresh prefix
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

passed=0 failed=0
check() {  # name, expected file, actual file
  if cmp -s "$2" "$3"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $1"
    echo "  expected: $(od -c "$2" | head -n 6)"
    echo "  actual:   $(od -c "$3" | head -n 6)"
  fi
}
check_status() {  # name, expected, actual
  if [ "$2" = "$3" ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $1: exit status $3, expected $2"; fi
}
# run COMMAND_LINE: the raw Windows command line, as given
run() {
  printf '%s' "$1" >"$work/command_line"
  wine "$bin/run_command_line.exe" 'Z:'"${work//\//\\}"'\command_line' >"$work/out" 2>/dev/null
  status=$?
}
expect() { printf "$1" >"$work/expected"; }
header() { printf '\001%s%s' "$(printf 'h%.0s' $(seq 34))" "$1"; }
mail() { header "$1"; printf 'hhhh\r\nabcde\r\n'; }

# divaviv: a good run, byte for byte (console CR LF not doubled).
printf 'My QTH : JO40HD\r\nDL:Fed. Rep. of Germany:14:51.0:10.0:28;\r\n4U 1ITU:Geneva:14:46.2:6.1:28\r\n' >VUR.DAT
run "$bin\\divaviv.exe"
expect 'Konvertierung VUR-Datenbank V1.0\r\nEigener Locator: JO40HD = 50.15N 8.62O\r\nVUR.DAT --> VUR.ERG\r\nZeilen: 1\rZeilen: 2\r\r\nKonvertierung beendet\r\n'
check "divaviv console" expected out
check_status "divaviv status" 0 "$status"
expect 'DL 136 45 14 28 Fed. Rep. of Germany\r\n4U@1ITU 477 204 14 28 Geneva\r\n'
check "divaviv VUR.ERG" expected VUR.ERG

# The shipped sample gives the very bytes the Linux build gives.
cp "$source_dir/examples/VUR.DAT" VUR.DAT
run "\"$bin\\divaviv.exe\" vur.dat"
check_status "divaviv sample" 0 "$status"
check "divaviv sample console" "$source_dir/tests/data/sample_console.out" out
check "divaviv sample VUR.ERG" "$source_dir/tests/data/sample_VUR.ERG" VUR.ERG

# Only the name part is upper-cased; the directory part is used as typed.
mkdir -p radio
printf 'My QTH : JO40HD\r\nDL:Germany:14:51.0:10.0:28\r\n' >radio/VUR.DAT
run "\"$bin\\divaviv.exe\" z:radio\\vur.dat radio/res.erg"
expect 'Konvertierung VUR-Datenbank V1.0\r\nEigener Locator: JO40HD = 50.15N 8.62O\r\nz:radio\\VUR.DAT --> radio/RES.ERG\r\nZeilen: 1\r\r\nKonvertierung beendet\r\n'
check "divaviv directory part as typed" expected out
check_status "divaviv directory part status" 0 "$status"

# A title and names beyond ASCII, and beyond the ANSI code page (the L with
# stroke), arrive as typed: the map has the very bytes the Linux build writes
# (tests/data/title_map.svg, which a Linux test keeps current).
printf 'My QTH : JO40HD\r\nDL:Germany:14:51.0:10.0:28\r\n' >'Jörg.dat'
run "$bin\\divaviv.exe Jörg.dat Łódź.erg --map Łódź.svg --radius 100 --title \"Jörg München\""
expect 'Konvertierung VUR-Datenbank V1.0\r\nEigener Locator: JO40HD = 50.15N 8.62O\r\nJöRG.DAT --> ŁóDź.ERG\r\nZeilen: 1\r\r\nKonvertierung beendet\r\n'
check "divaviv names beyond ASCII" expected out
check_status "divaviv names beyond ASCII status" 0 "$status"
expect 'DL 136 45 14 28 Germany\r\n'
check "divaviv result file named beyond ASCII" expected ŁóDź.ERG
check "divaviv title beyond ASCII: the Linux map" "$source_dir/tests/data/title_map.svg" Łódź.svg

# The map replaces an old one, under a name of 250 characters (the system
# takes 255), and leaves no temporary beside it.
long_name=$(printf 'm%.0s' $(seq 246)).svg
printf 'the old map' >"$long_name"
run "$bin\\divaviv.exe Jörg.dat Łódź.erg --map $long_name --radius 100 --title \"Jörg München\""
check_status "divaviv map of a long name status" 0 "$status"
check "divaviv map of a long name replaced" "$source_dir/tests/data/title_map.svg" "$long_name"
leftover=$(find . -maxdepth 1 -name '.*.tmp')
if [ -z "$leftover" ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: left behind: $leftover"; fi

# No file is replaced by the map into the null device, or onto standard
# output, where it follows the console lines.
run "$bin\\divaviv.exe Jörg.dat Łódź.erg --map NUL --radius 100 --title \"Jörg München\""
check_status "divaviv map into NUL status" 0 "$status"
run "$bin\\divaviv.exe Jörg.dat Łódź.erg --map - --radius 100 --title \"Jörg München\""
check_status "divaviv map onto standard output status" 0 "$status"
{ printf 'Konvertierung VUR-Datenbank V1.0\r\nEigener Locator: JO40HD = 50.15N 8.62O\r\nJöRG.DAT --> ŁóDź.ERG\r\nZeilen: 1\r\r\nKonvertierung beendet\r\n'
  cat "$source_dir/tests/data/title_map.svg"; } >expected
check "divaviv map onto standard output" expected out
if [ -e NUL ] || [ -e - ]; then failed=$((failed + 1)); echo "FAILED: a file NUL or -"; else passed=$((passed + 1)); fi

# divaviv /? touches no file.
rm -f VUR.ERG
run "\"$bin\\divaviv.exe\" /?"
check_status "divaviv /?" 0 "$status"
if [ -e VUR.ERG ] || ! grep -q 'Aufruf: DIVAVIV' out; then failed=$((failed + 1)); echo "FAILED: divaviv /?"; else passed=$((passed + 1)); fi

# divaviv: missing input.
rm -f VUR.DAT
run "\"$bin\\divaviv.exe\" nothere.dat"
expect 'Konvertierung VUR-Datenbank V1.0\r\nError: NOTHERE.DAT konnte nicht zum Lesen geoeffnet werden\r\n'
check "divaviv missing input" expected out
check_status "divaviv missing input status" 1 "$status"

# sizefix: a quoted argument with blanks.
mail '??????' >"my mail.mai"
run "\"$bin\\sizefix.exe\" \"my mail.mai\""
expect 'my mail.mai fertig.\r\n'
check "sizefix quoted blanks" expected out
check_status "sizefix quoted blanks status" 0 "$status"
mail '000052' >expected_mail
check "sizefix quoted blanks file" expected_mail "my mail.mai"

# Names beyond the ANSI code page, quoted or matched by a pattern.
mail '??????' >'Łódź mail.mai'
mail '??????' >'Jörg.mai'
run "\"$bin\\sizefix.exe\" \"Łódź mail.mai\" J*.mai"
expect 'Łódź mail.mai fertig.\r\nJörg.mai fertig.\r\n'
check "sizefix names beyond ASCII" expected out
check_status "sizefix names beyond ASCII status" 0 "$status"
check "sizefix repaired a name beyond ASCII" expected_mail 'Łódź mail.mai'
check "sizefix repaired a match beyond ASCII" expected_mail 'Jörg.mai'

# An empty quoted argument, a backslash-quote, a quoted pattern.
run "\"$bin\\sizefix.exe\" \"\" a\\\"b.mai \"*.mai\""
expect 'Datei  nicht gefunden.\r\nDatei a"b.mai nicht gefunden.\r\nDatei *.mai nicht gefunden.\r\n'
check "sizefix empty, backslash-quote, quoted pattern" expected out
check_status "sizefix not found status" 2 "$status"

# A pattern with a subdirectory part; directories, hidden and system files
# do not match, read-only files do (and then cannot be opened for writing).
mkdir -p box/sub.mai
for name in a b hidden system; do mail 'xxxxxx' >"box/$name.mai"; done
mail 'xxxxxx' >box/c.txt
wine attrib +h 'box\hidden.mai' >/dev/null 2>&1
wine attrib +s 'box\system.mai' >/dev/null 2>&1
run "\"$bin\\sizefix.exe\" box\\*.mai box\\*.none"
sort out >out.sorted
printf 'Datei box\\*.none nicht gefunden.\r\nbox\\a.mai fertig.\r\nbox\\b.mai fertig.\r\n' | sort >expected
check "sizefix pattern in a subdirectory" expected out.sorted
tail -c 34 out >out.tail
printf 'Datei box\\*.none nicht gefunden.\r\n' >expected
check "sizefix unmatched pattern last" expected out.tail
check "sizefix repaired box/a.mai" expected_mail box/a.mai
mail 'xxxxxx' >expected_untouched
check "sizefix hidden file untouched" expected_untouched box/hidden.mai
check "sizefix system file untouched" expected_untouched box/system.mai

# A read-only file matches a pattern. (Windows then refuses to open it for
# writing; wine run by root does not, so only the match is checked.)
mkdir -p ro
mail 'xxxxxx' >ro/r.mai
wine attrib +r 'ro\r.mai' >/dev/null 2>&1
run "\"$bin\\sizefix.exe\" ro\\*.mai"
if grep -q 'ro\\r\.mai' out && ! grep -q '\*' out; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  echo "FAILED: sizefix read-only file matches: $(cat out)"
fi

# --check reads only.
mail '123456' >w.mai
run "\"$bin\\sizefix.exe\" --check w.mai"
expect 'w.mai: Nachricht bei Byte 0: Laenge 000052, eingetragen 123456\r\nw.mai geprueft.\r\n'
check "sizefix --check" expected out
check_status "sizefix --check status" 1 "$status"
mail '123456' >expected
check "sizefix --check writes nothing" expected w.mai

# No argument at all.
run "\"$bin\\sizefix.exe\""
expect 'Fehler: SIZEFIX FILENAME [...]\r\n'
check "sizefix usage" expected out
check_status "sizefix usage status" 1 "$status"

echo "wine: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
