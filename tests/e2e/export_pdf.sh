#!/usr/bin/env bash
# The command-line PDF export, end to end: a protocol of 85 ticked surfaces is
# exported on each of the three bundled label stocks. The PDF must be US
# Letter, hold every label as real text (Unicode included) and put each
# label's texts inside its own cell, filled column by column, page after page.
# Also: the export's errors end the program with a non-zero status and a
# message that says what is wrong. Every export here runs with no display.
# Called as: bash export_pdf.sh <path-to-quillon> <source-dir>
set -euo pipefail
quillon=$1
src=$2
# shellcheck source=lib/common.sh
source "$src/tests/e2e/lib/common.sh"
work_in print_round.xml round.xml

# shellcheck source=lib/pdf_checks.sh
source "$src/tests/e2e/lib/pdf_checks.sh"

# name|pages for 85 labels|rows cols margin_x margin_y col_size row_size row_gap_x row_gap_y
while IFS="|" read -r name pages grid; do
    pdf="$work/${name// /_}.pdf"
    out=$(run --export-pdf "$pdf" --paper "$name" round.xml) || fail "export on $name failed"
    echo "$out" | grep -q "85 labels" || fail "unexpected report: $out"
    # shellcheck disable=SC2086
    check_layout "$pdf" "$pages" $grid
    pdffonts "$pdf" | awk 'NR > 2 && $(NF-4) != "yes" { bad = 1 } END { exit bad }' || fail "$pdf: fonts not embedded"
    echo "ok: $name"
done <<'PRESETS'
5167 Zudiz|2|20 4 30 50 170 50 35 0
5160 Air|3|10 3 19 50 259 100 16 0
6570 Novatek|3|8 4 40 50 175 125 18 0
PRESETS

# Label order within the text: page 1 of 5167 starts with S000 and the
# second column starts with S020.
first_page=$(pdftotext -layout -f 1 -l 1 "$work/5167_Zudiz.pdf" -)
grep -m1 "S0" <<<"$first_page" | grep -q "S000 .*S020 .*S040 .*S060" \
    || fail "page 1 of 5167 does not start with S000, S020, S040, S060 side by side"

# Errors: a clear message and a non-zero status, and no file left behind.
printf '<quSample><options><extra val="0"/><repeat_new_page val="0"/></options></quSample>' >empty.xml
expect_error 1 "Nothing to print" --export-pdf none.pdf empty.xml
expect_error 2 "there is no protocol file missing.xml" --export-pdf none.pdf missing.xml
expect_error 2 "no paper \"Letter 99\".*5167 Zudiz" --export-pdf none.pdf --paper "Letter 99" round.xml
expect_error 2 "no protocol to export" --export-pdf none.pdf
expect_error 2 "there is no folder no/such/folder" --export-pdf no/such/folder/x.pdf round.xml
[ ! -e none.pdf ] || fail "a failed export left a file"
echo "ok: errors"

# Papers that cannot be used end the export with status 2 and the reason,
# instead of a blank or cut-off PDF reported as written: a paper file without
# a font size (it reads 0), a grid larger than the sheet, a named paper file
# that cannot be read (listed in the Paper folder, or given by its path).
sed 's|<font_size val="[0-9]*" />||' "Paper/5167 Zudiz.xml" >"Paper/No Font.xml"
sed 's|<rows val="[0-9]*" />|<rows val="100" />|' "Paper/5167 Zudiz.xml" >"Paper/Rows 100.xml"
printf '<quPaper><rows val="20">' >"Paper/broken.xml"
grep -q "<rows val=\"100\" />" "Paper/Rows 100.xml" || fail "the rows 100 paper was not made"
! grep -q "font_size" "Paper/No Font.xml" || fail "the paper without font size was not made"
expect_error 2 "the font size is 0 pt" --export-pdf none.pdf --paper "No Font" round.xml
expect_error 2 "its 100 rows of cells reach 5050 units from the top of the sheet" \
    --export-pdf none.pdf --paper "Rows 100" round.xml
expect_error 2 "the paper \"broken\" (Paper/broken.xml) cannot be read: it is not a readable XML file" \
    --export-pdf none.pdf --paper broken round.xml
expect_error 2 "the paper file Paper/broken.xml cannot be read" --export-pdf none.pdf --paper Paper/broken.xml round.xml
# The protocol's own paper choice is used the same way.
sed 's|<paper_choice val="[^"]*" />|<paper_choice val="Rows 100" />|' round.xml >round-rows.xml
grep -q 'paper_choice val="Rows 100"' round-rows.xml || fail "the protocol naming the rows 100 paper was not made"
expect_error 2 "labels cannot be printed on the paper \"Rows 100\"" --export-pdf none.pdf round-rows.xml
[ ! -e none.pdf ] || fail "a refused paper left a file"
echo "ok: papers that cannot be used"
