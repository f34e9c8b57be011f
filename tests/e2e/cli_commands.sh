#!/usr/bin/env bash
# The command line end to end, without a display and without a print system:
# --help and --version, "quillon export" of the bundled protocols and of the
# 85-label round (the same PDF as the first export gives), several protocols
# on new or shared sheets, copies, the sampling date on every label, the dry
# run that writes nothing, and the exit status and message of each kind of
# failure, a print service that cannot be reached included.
# Called as: bash cli_commands.sh <path-to-quillon> <source-dir>
set -euo pipefail
quillon=$1
src=$2
# shellcheck source=lib/common.sh
source "$src/tests/e2e/lib/common.sh"
work_in print_round.xml round.xml
cp -r "$src/sample/Protocols" "$work/"

# shellcheck source=lib/pdf_checks.sh
source "$src/tests/e2e/lib/pdf_checks.sh"

pages() { pdfinfo "$1" | awk '/^Pages:/ {print $2}'; }

# ---- Help and version, with no display ----
version=$(run --version) || fail "--version failed"
[[ "$version" =~ ^quillon\ [0-9]+\.[0-9]+ ]] || fail "--version said: $version"
grep -q "^project(Quillon VERSION ${version#quillon } " "$src/CMakeLists.txt" \
    || fail "--version ($version) is not the project's version"
help=$(run --help) || fail "--help failed"
grep -q "quillon print \[OPTION...\] PROTOCOL..." <<<"$help" || fail "--help has no usage"
help=$(run print --help) || fail "print --help failed"
grep -q -- "--printer NAME" <<<"$help" || fail "print --help lists no --printer"
echo "ok: help and version"

# ---- Nothing ticked: the user is told so and no PDF is written ----
expect_text 1 "quillon export: Nothing to print in Protocols/Water System/Loop 1.xml: --tick none leaves every point unticked and no extra, autoclave or form labels are asked for" \
    export --tick none none.pdf "Protocols/Water System/Loop 1.xml"
[ ! -e none.pdf ] || fail "nothing to print, yet a PDF was written"

# ---- --tick all with a date: every date on the labels is that date ----
out=$(run export --tick all --date 2026-12-17 loop1.pdf "Protocols/Water System/Loop 1.xml") || fail "export failed"
grep -qE "^Wrote loop1.pdf: 24 labels on 1 sheet of \"6570 Novatek\"; print history job [0-9]+$" <<<"$out" ||
    fail "export said: $out"
dates=$(pdftotext loop1.pdf - | grep -oE '[0-9]+/[0-9]+/[0-9]{2}' | sort | uniq -c)
[ "$(wc -l <<<"$dates")" = 1 ] && grep -q " 12/17/26$" <<<"$dates" || fail "dates on the labels: $dates"
[ "$(awk '{print $1}' <<<"$dates")" = 24 ] || fail "not every label carries the date: $dates"
pdftotext -layout loop1.pdf - | grep -q "POU 101 WFI" || fail "the first water port is missing"
echo "ok: --tick all --date"

# ---- The new export and the first export draw the same pages ----
for paper in "5167 Zudiz" "5160 Air" "6570 Novatek"; do
    f=${paper// /_}
    run --export-pdf "old_$f.pdf" --paper "$paper" round.xml >/dev/null || fail "--export-pdf on $paper failed"
    run export --paper "$paper" "new_$f.pdf" round.xml >/dev/null || fail "export on $paper failed"
    same_positions "old_$f.pdf" "new_$f.pdf" || fail "export and --export-pdf differ on $paper"
done
check_layout new_5167_Zudiz.pdf 2 20 4 30 50 170 50 35 0
echo "ok: export as --export-pdf"

# ---- Several protocols: new sheets, or one after another; copies ----
run export --tick all --paper "6570 Novatek" two.pdf "Protocols/Water System/Loop 1.xml" \
    "Protocols/Water System/Loop 2.xml" >/dev/null || fail "two protocols failed"
[ "$(pages two.pdf)" = 2 ] || fail "two protocols on new sheets should take 2 pages, not $(pages two.pdf)"
run export --continue --tick all --paper "6570 Novatek" cont.pdf "Protocols/Water System/Loop 1.xml" \
    "Protocols/Water System/Loop 2.xml" >/dev/null || fail "--continue failed"
[ "$(pages cont.pdf)" = 2 ] || fail "24 + 10 labels on 32-label sheets take 2 pages"
# Page 2 of the continued export starts with the labels of Loop 2 that did
# not fit; on new sheets page 2 holds all ten.
[ "$(pdftotext -f 2 -l 2 two.pdf - | grep -c 'POU 2')" -gt "$(pdftotext -f 2 -l 2 cont.pdf - | grep -c 'POU 2')" ] \
    || fail "--continue did not put Loop 2 on the sheet of Loop 1"
run export --copies 3 copies.pdf round.xml >/dev/null || fail "--copies failed"
[ "$(pages copies.pdf)" = 6 ] || fail "3 copies of 2 sheets should be 6 pages, not $(pages copies.pdf)"
echo "ok: several protocols, --continue, --copies"

# ---- A dry run writes nothing ----
out=$(run export --dry-run --tick all --date 2026-12-17 dry.pdf "Protocols/Water System/Loop 1.xml") \
    || fail "dry run failed"
[ ! -e dry.pdf ] || fail "the dry run wrote a PDF"
grep -q "Protocols/Water System/Loop 1.xml: 24 labels on sheet 1" <<<"$out" || fail "dry run said: $out"
grep -q "water  *22  POU 101 WFI / WFI System Sample / Dept: MQC, 2-8 deg C  \[12/17/26\]" <<<"$out" \
    || fail "dry run shows no first water label: $out"
echo "ok: dry run"

# ---- Failures: status and message ----
expect_text 2 "2026-02-30 is not a date" export x.pdf --date 2026-02-30 round.xml
expect_text 2 "there is no protocol file missing.xml" export x.pdf missing.xml
expect_text 2 "unknown option key \"colour\"" print --set colour=1 round.xml
expect_text 2 "conflicting options: --media-fill and --no-media-fill" print --media-fill --no-media-fill round.xml
expect_text 2 "the protocols name different papers" export x.pdf --tick all "Protocols/Water System/Loop 1.xml" \
    "Protocols/Grade B Corridor/Corridor B1.xml"
expect_text 2 "there is no paper \"Letter 99\"" export x.pdf --paper "Letter 99" round.xml
expect_text 2 "unknown command \"exprot\"" exprot x.pdf round.xml
expect_text 2 "there is no folder no/such" export no/such/x.pdf round.xml
[ ! -e x.pdf ] || fail "a failed call left a PDF"
# A print service that is not there: status 3, with the reason.
CUPS_SERVER=$work/no-cups.sock expect_text 3 "cannot reach the print service at $work/no-cups.sock" \
    print --timeout 5 round.xml
CUPS_SERVER=$work/no-cups.sock expect_text 3 "cannot reach the print service" print --list-printers
# One style for every mistake: who says it, one hint, the name meant.
expect_text 2 "quillon export: unknown option --dat (did you mean --date?)" export --dat 2026-01-01 x.pdf round.xml
expect_text 2 "quillon print: unknown option --tick-knd (did you mean --tick-kind?)" print --tick-knd gown:all round.xml
expect_text 2 "quillon export: there is no paper \"zudiz\"; did you mean \"5167 Zudiz\"?" export x.pdf --paper zudiz round.xml
# The program without a command: an option the window program does not
# take is refused before it starts, and without a display it says so.
expect_text 2 "quillon: unknown option --bogus" --bogus
[ "$(run --bogus 2>&1 | grep -c "^Try 'quillon --help'.$")" = 1 ] || fail "not one hint: $(run --bogus 2>&1)"
expect_text 2 "quillon: no display: " --log
echo "ok: exit statuses"
