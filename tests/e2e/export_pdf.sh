#!/usr/bin/env bash
# The command-line PDF export, end to end: a protocol of 85 ticked surfaces is
# exported on each of the three bundled label stocks. The PDF must be US
# Letter, hold every label as real text (Unicode included) and put each
# label's texts inside its own cell, filled column by column, page after page.
# Also: the export's errors end the program with a non-zero status and a
# message that says what is wrong.
# Called as: bash export_pdf.sh <path-to-quillon> <source-dir>
set -euo pipefail
quillon=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$src/sample/Paper" "$work/Paper"
cp "$src/tests/e2e/fixtures/print_round.xml" "$work/round.xml"
cd "$work"

run() {
    if [ -n "${DISPLAY:-}" ]; then
        timeout 120 "$quillon" "$@"
    else
        timeout 120 xvfb-run -a "$quillon" "$@"
    fi
}

fail() { echo "FAIL: $*" >&2; exit 1; }

# Checks one export. Arguments: pdf, expected pages, then the paper's
# rows cols margin_x margin_y col_size row_size row_gap_x row_gap_y.
check_layout() {
    local pdf=$1 pages=$2
    shift 2
    pdfinfo "$pdf" | grep -q "Page size: *612 x 792 pts (letter)" || fail "$pdf is not US Letter"
    [ "$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')" = "$pages" ] || fail "$pdf should have $pages pages"
    pdftotext -bbox "$pdf" - | awk -v rows="$1" -v cols="$2" -v mx="$3" -v my="$4" -v cs="$5" -v rs="$6" \
        -v gx="$7" -v gy="$8" -v labels=85 '
        function attr(name,   s) { s = $0; sub(".*" name "=\"", "", s); sub("\".*", "", s); return s + 0 }
        /<page / { page++ }
        /<word / {
            text = $0; sub(/.*">/, "", text); sub(/<\/word>.*/, "", text)
            x0 = attr("xMin") / 0.72; x1 = attr("xMax") / 0.72; y0 = attr("yMin") / 0.72; y1 = attr("yMax") / 0.72
            # the cell holding the word centre
            c = int(((x0 + x1) / 2 - mx) / (cs + gx)); r = int(((y0 + y1) / 2 - my) / (rs + gy))
            cl = mx + c * (cs + gx); ct = my + r * (rs + gy)
            if (c < 0 || c >= cols || r < 0 || r >= rows || x0 < cl - 1 || x1 > cl + cs + 1 || y0 < ct - 1 || y1 > ct + rs + 1) {
                printf "word %s on page %d at %.1f,%.1f-%.1f,%.1f is not inside a cell\n", text, page, x0, y0, x1, y1
                bad++
                next
            }
            key = page ":" c ":" r
            if (text ~ /^S[0-9][0-9][0-9]$/) {
                k = substr(text, 2) + 0
                cells = rows * cols; idx = k % cells
                if (page != int(k / cells) + 1 || c != int(idx / rows) || r != idx % rows) {
                    printf "label %s is on page %d col %d row %d\n", text, page, c, r; bad++
                }
                if (seen[k]++) { printf "label %s twice\n", text; bad++ }
                labelOf[key] = k
            } else if (text ~ /^[0-9]+\/[0-9]+\/[0-9][0-9]$/) {
                dates[key]++
            } else if (text == "µ°é") {
                unicode[key]++
            }
        }
        END {
            for (k = 0; k < labels; k++) if (!(k in seen)) { printf "label S%03d missing\n", k; bad++ }
            n = 0
            for (key in labelOf) {
                n++
                if (dates[key] != 1) { printf "cell %s: %d dates\n", key, dates[key]; bad++ }
                if (unicode[key] != 1) { printf "cell %s: Unicode text missing\n", key; bad++ }
            }
            for (key in dates) if (!(key in labelOf)) { printf "date in empty cell %s\n", key; bad++ }
            if (n != labels) { printf "%d labelled cells, expected %d\n", n, labels; bad++ }
            exit bad > 0
        }' || fail "$pdf: labels are not where their cells are"
}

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
expect_error() {
    local status=$1 pattern=$2
    shift 2
    set +e
    msg=$(run "$@" 2>&1)
    got=$?
    set -e
    [ "$got" = "$status" ] || fail "'$*' ended with $got, expected $status: $msg"
    echo "$msg" | grep -q "$pattern" || fail "'$*' said: $msg (expected: $pattern)"
}
printf '<quSample><options><extra val="0"/><repeat_new_page val="0"/></options></quSample>' >empty.xml
expect_error 1 "Nothing to print" --export-pdf none.pdf empty.xml
expect_error 1 "cannot read the protocol" --export-pdf none.pdf missing.xml
expect_error 1 "no paper \"Letter 99\".*5167 Zudiz" --export-pdf none.pdf --paper "Letter 99" round.xml
expect_error 2 "usage" --export-pdf none.pdf
expect_error 1 "cannot export" --export-pdf no/such/folder/x.pdf round.xml
[ ! -e none.pdf ] || fail "a failed export left a file"
echo "ok: errors"
