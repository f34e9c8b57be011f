#!/usr/bin/env bash
# Labels that fit the real sheet, end to end: a protocol of long texts (a
# surface name of 70 characters, water ports with work orders, long generic
# lot and item texts, text beyond ASCII) is exported on each of the three
# bundled stocks with each of the five date positions, the vertical one
# included. Read back with pdftotext -bbox, every word lies inside its own
# label's text rectangle, no two words overlap, texts that fit at the smaller
# sizes are complete, texts cut at the label's edge are cut only at the
# smallest size, and the export's warning counts exactly the labels that hold
# a cut text.
# Called as: bash fit_labels.sh <path-to-quillon> <source-dir>
set -euo pipefail
quillon=$1
src=$2
# shellcheck source=lib/common.sh
source "$src/tests/e2e/lib/common.sh"
work_in fit_round.xml fit.xml

# shellcheck source=lib/pdf_checks.sh
source "$src/tests/e2e/lib/pdf_checks.sh"

# Texts that are too wide for their place at the paper's size but fit whole at
# a smaller one, on every stock and date position.
complete="Settle plate RABS zone 1|POU 101 WFI WO-12345|Lot: MF-2024-07|Item: TSB 500 mL|Вода очищенная 1"
complete+="|Ærøskøbing Süd – Tür 3 µ°é|WFI System Sample|Dept: MQC, 2-8 deg C|(MF)"
# Texts that may be too long even at the smallest size.
either="Contact plate left of the filling needle guard in RABS zone 3, door 2B"
either+="|Kühlraum Nord-Ost, Gefrierfach Ebene 2 Ω≈ç|Operator Ångström-Müller, second shift"
either+="|Active air sampler at the stopper bowl of the filling machine|POU 103 WFI return loop 2 east WO-12345"
either+="|SP-1 Clean steam autoclave chamber WO-12345|Bioburden hold sample 1|Lot: MF-2024-07-BATCH-0042"
either+="|Item: TSB 500 mL bottle lot 7781"
six_lines="|Fourth line of a surface with a rather long description"
six_lines+="|Fünfte Zeile mit Umlauten äöüß und noch mehr Text dahinter|Sixth line: where the surface ends"

shrunk_seen=0
# name|rows cols margin_x margin_y col_size row_size gap_x gap_y border_x border_y|label lines
while IFS="|" read -r name grid lines; do
    extra=""
    [ "$lines" = 6 ] && extra=$six_lines
    for orient in 0 1 2 3 4; do
        pdf="$work/${name// /_}-$orient.pdf"
        run --export-pdf "$pdf" --paper "$name" --option "date_orient=$orient" --option wo=WO-12345 fit.xml \
            >out.txt 2>err.txt || fail "export on $name, date position $orient failed: $(cat err.txt)"
        grep -q "26 labels" out.txt || fail "unexpected report: $(cat out.txt)"
        # shellcheck disable=SC2086
        result=$(check_fit "$pdf" $grid "$complete" "$either$extra") \
            || fail "$name, date position $orient:"$'\n'"$result"
        cut=$(sed -n 's/^cut cells: //p' <<<"$result")
        shrunk=$(sed -n 's/^shrunk complete: //p' <<<"$result")
        shrunk_seen=$((shrunk_seen + shrunk))
        if [ "$cut" -gt 0 ]; then
            grep -Eq "^quillon export: warning: $cut labels do not fit: [^;]+; [^;]+; .+ \(cut at the label's edge\)$" err.txt \
                || fail "$name, date position $orient: $cut labels are cut, the warning says: $(cat err.txt)"
        else
            [ ! -s err.txt ] || fail "$name, date position $orient: nothing is cut, yet: $(cat err.txt)"
        fi
        echo "ok: $name, date position $orient ($cut labels cut, $shrunk whole texts drawn smaller)"
    done
done <<'PRESETS'
5167 Zudiz|20 4 30 50 170 50 35 0 4 0|3
5160 Air|10 3 19 50 259 100 16 0 6 2|6
6570 Novatek|8 4 40 50 175 125 18 0 2 2|6
PRESETS
[ "$shrunk_seen" -gt 0 ] || fail "no whole text was drawn smaller: the fixture does not test shrinking"

# The texts the issue names, on the 5167 stock with the date top right: the
# surface name beside the date, drawn smaller and whole, the date at full size.
pdftotext -bbox "$work/5167_Zudiz-0.pdf" - | awk '
    function attr(name,   s) { s = $0; sub(".*" name "=\"", "", s); sub("\".*", "", s); return s + 0 }
    /<word / { text = $0; sub(/.*">/, "", text); sub(/<\/word>.*/, "", text); h = attr("yMax") - attr("yMin")
               if (text == "Settle") settle = h; if (text ~ /^[0-9]+\/[0-9]+\/[0-9][0-9]$/ && !date) date = h }
    END { exit !(settle > 0 && date > 0 && settle < date * 0.95) }' \
    || fail "\"Settle plate RABS zone 1\" is not drawn smaller than the date beside it"
echo "ok: the surface name beside the date is drawn smaller, the date keeps its size"
