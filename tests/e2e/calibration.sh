#!/usr/bin/env bash
# Printer calibration and the test sheet, end to end on the PDF export: a
# paper file with an offset of (+10, -5) moves every word of the round
# protocol by exactly that, a scale of 101 % scales every position from the
# page's top left corner, and both together do both; a paper file without the
# calibration keys prints as before. The test sheet of each stock shows every
# cell's number inside its cell, in page order, and the inch marks of its
# rulers; calibrated, it moves as the labels do.
# Called as: bash calibration.sh <path-to-quillon> <source-dir>
set -euo pipefail
quillon=$1
src=$2
# shellcheck source=lib/common.sh
source "$src/tests/e2e/lib/common.sh"
work_in print_round.xml round.xml

# The exports' reports are not read here.
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 120 "$quillon" "$@" >/dev/null
}
# shellcheck source=lib/pdf_checks.sh
source "$src/tests/e2e/lib/pdf_checks.sh"

# calibrated NAME OFFSET_X OFFSET_Y SCALE_X SCALE_Y: the 5167 paper file with
# the four calibration keys after its fifteen values, as Quillon saves them.
calibrated() {
    sed "s|</quPaper>|    <print_offset_x val=\"$2\" />\n    <print_offset_y val=\"$3\" />\n    <print_scale_x val=\"$4\" />\n    <print_scale_y val=\"$5\" />\n</quPaper>|" \
        "Paper/5167 Zudiz.xml" >"Paper/$1.xml"
}

grep -q print_ "Paper/5167 Zudiz.xml" && fail "the bundled paper file already holds calibration keys"
run --export-pdf plain.pdf --paper "5167 Zudiz" round.xml || fail "export without calibration failed"
calibrated none 0 0 100 100
run --export-pdf none.pdf --paper none round.xml || fail "export with a zero calibration failed"
check_moved plain.pdf none.pdf 1 1 0 0 0.001 || fail "a calibration of nothing moved the labels"
echo "ok: a paper file without calibration keys prints as one with none"

# An offset moves by exactly that: 1/100 inch is 0.72 pt in the PDF.
calibrated shifted 10 -5 100 100
run --export-pdf shifted.pdf --paper shifted round.xml || fail "export with an offset failed"
check_moved plain.pdf shifted.pdf 1 1 10 -5 0.01 || fail "an offset of (+10, -5) did not move every word by that"
echo "ok: an offset of (+10, -5) moves every word by exactly that"

# A scale stretches every position from the page's top left corner.
calibrated scaled 0 0 101 101
run --export-pdf scaled.pdf --paper scaled round.xml || fail "export with a scale failed"
check_moved plain.pdf scaled.pdf 1.01 1.01 0 0 0.01 || fail "a scale of 101 % did not scale every position"
calibrated both 10 -5 101 99
run --export-pdf both.pdf --paper both round.xml || fail "export with offset and scale failed"
check_moved plain.pdf both.pdf 1.01 0.99 10 -5 0.01 || fail "offset and scale together are not x * 1.01 + 10, y * 0.99 - 5"
# The vertical date too.
run --export-pdf plain-vertical.pdf --paper "5167 Zudiz" --option date_orient=4 round.xml || fail "export failed"
run --export-pdf both-vertical.pdf --paper both --option date_orient=4 round.xml || fail "export failed"
check_moved plain-vertical.pdf both-vertical.pdf 1.01 0.99 10 -5 0.01 || fail "the vertical date does not move with the rest"
echo "ok: a scale of 101 % puts every point (x, y) at (1.01 x, 1.01 y); with the offset at (1.01 x + 10, 0.99 y - 5)"

# name|rows cols margin_x margin_y col_size row_size gap_x gap_y
while IFS="|" read -r name grid; do
    pdf="$work/sheet-${name// /_}.pdf"
    out=$(env -u DISPLAY timeout 120 "$quillon" --export-pdf "$pdf" --test-sheet --paper "$name") \
        || fail "test sheet of $name failed"
    # shellcheck disable=SC2086
    check_test_sheet "$pdf" $grid
    echo "ok: test sheet of $name ($out)"
done <<'PRESETS'
5167 Zudiz|20 4 30 50 170 50 35 0
5160 Air|10 3 19 50 259 100 16 0
6570 Novatek|8 4 40 50 175 125 18 0
PRESETS
run --export-pdf sheet-shifted.pdf --test-sheet --paper shifted || fail "test sheet of a calibrated paper failed"
check_moved sheet-5167_Zudiz.pdf sheet-shifted.pdf 1 1 10 -5 0.01 || fail "the test sheet does not move with the calibration"
echo "ok: the test sheet moves with the calibration"
