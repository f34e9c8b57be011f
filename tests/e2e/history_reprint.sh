#!/usr/bin/env bash
# The print history from the command line, end to end and without a display:
# an export is on record (`quillon history --json` lists it with its label
# count, command, protocol and the protocol's SHA-256), and `quillon reprint`
# of labels 2 and 3 into cell 1,2 (row 1, column 2) of a partly used sheet exports a PDF
# whose words sit in exactly those cells, with the texts and date of the
# first print even after the protocol has changed, recorded as a new job that
# names the original. Also: the filters of `history`, and the errors.
# Called as: bash history_reprint.sh <path-to-quillon> <source-dir>
set -euo pipefail
quillon=$1
src=$2
# shellcheck source=lib/common.sh
source "$src/tests/e2e/lib/common.sh"
work_in print_round.xml round.xml

for cmd in pdftotext sha256sum; do
    command -v "$cmd" >/dev/null || fail "$cmd is missing: run scripts/install-deps.sh"
done

# words PDF: "page col row text" for every word, on the 5167 grid (20 x 4
# cells of 170 x 50 at 30,50, column gap 35); a word outside every cell has
# col and row -1.
words() {
    pdftotext -bbox "$1" - | awk '
        function attr(name,   s) { s = $0; sub(".*" name "=\"", "", s); sub("\".*", "", s); return s + 0 }
        /<page / { page++ }
        /<word / {
            text = $0; sub(/.*">/, "", text); sub(/<\/word>.*/, "", text)
            x0 = attr("xMin") / 0.72; x1 = attr("xMax") / 0.72; y0 = attr("yMin") / 0.72; y1 = attr("yMax") / 0.72
            c = int(((x0 + x1) / 2 - 30) / 205); r = int(((y0 + y1) / 2 - 50) / 50)
            cl = 30 + c * 205; ct = 50 + r * 50
            if (c < 0 || c > 3 || r < 0 || r > 19 || x0 < cl - 1 || x1 > cl + 171 || y0 < ct - 1 || y1 > ct + 51) { c = -1; r = -1 }
            print page, c, r, text
        }'
}
# The JSON line of job N in the output of `history --json` (one job a line).
job_line() { grep "{\"id\":$1," || true; }

# ---- An export is on record ----
out=$(run --export-pdf first.pdf --paper "5167 Zudiz" round.xml) || fail "the export failed"
echo "$out" | grep -q "85 labels on 2 sheets of \"5167 Zudiz\"; print history job 1$" || fail "unexpected report: $out"
[ -f History/history.sqlite ] || fail "the export made no History/history.sqlite"
json=$(run history --json) || fail "history --json failed"
[ "$(grep -c '{"id":' <<<"$json")" = 1 ] || fail "history should list one job: $json"
line=$(job_line 1 <<<"$json")
for field in '"label_count":85' '"pages":2' '"protocol":"round.xml"' '"paper_name":"5167 Zudiz"' '"reprint_of":null' \
    "\"protocol_sha256\":\"$(sha256sum round.xml | cut -d' ' -f1)\"" \
    '"command":"quillon --export-pdf first.pdf --paper '"'"'5167 Zudiz'"'"' round.xml"' \
    "\"pdf_path\":\"$work/first.pdf\"" '"first_row":1,"first_col":1'; do
    grep -qF "$field" <<<"$line" || fail "job 1 lacks $field: $line"
done
echo "ok: the export is on record"

# What the first print put on labels 2 and 3 (S001 and S002).
words first.pdf >first.words
# date_of LABEL: the date in the cell of LABEL.
date_of() {
    awk -v l="$1" '{ w[NR] = $0; cell[NR] = $1 ":" $2 ":" $3 } $4 == l { at = $1 ":" $2 ":" $3 }
        END { for (i = 1; i <= NR; i++) { split(w[i], f, " "); if (cell[i] == at && f[4] ~ /\//) print f[4] } }' first.words
}
date1=$(date_of S001)
date2=$(date_of S002)
[ -n "$date1" ] && [ -n "$date2" ] || fail "no dates on labels S001, S002 of the first print"

# The protocol changes afterwards: the reprint must not care.
sed -i 's/val="S001"/val="CHANGED"/; s/<no_date val="0"/<no_date val="1"/' round.xml

# ---- Reprint labels 2 and 3 into cell 1,2 ----
out=$(run reprint 1 --labels 2,3 --first-cell 1,2 --export again.pdf) || fail "the reprint failed"
echo "$out" | grep -q "Reprinted 2 labels of job 1 to again.pdf: 1 page, print history job 2" \
    || fail "unexpected report: $out"
words again.pdf >again.words
[ "$(awk '$2 < 0' again.words)" = "" ] || fail "words outside every cell: $(awk '$2 < 0' again.words)"
cells=$(awk '{ print $1 ":" $2 ":" $3 }' again.words | sort -u | tr '\n' ' ')
[ "$cells" = "1:1:0 1:1:1 " ] || fail "the reprint used cells $cells instead of 1:1:0 1:1:1 (page:col:row)"
expect_cell() {
    local row=$1 expected=$2 text
    text=$(awk -v r="$row" '$3 == r { print $4 }' again.words | tr '\n' ' ')
    [ "$text" = "$expected " ] || fail "cell (row $row, col 1) holds \"$text\", expected \"$expected\""
}
expect_cell 0 "S001 Room µ°é Col0 Row1 $date1"
expect_cell 1 "S002 Room µ°é Col0 Row2 $date2"
echo "ok: labels 2 and 3 reprinted into cells 1,2 and 2,2 as first printed"

json=$(run history --json)
[ "$(grep -c '{"id":' <<<"$json")" = 2 ] || fail "history should list two jobs: $json"
head -2 <<<"$json" | tail -1 | grep -q '{"id":2,' || fail "the newest job is not listed first: $json"
line=$(job_line 2 <<<"$json")
for field in '"label_count":2' '"pages":1' '"reprint_of":1' '"first_row":1,"first_col":2' '"protocol":"round.xml"' \
    '"command":"quillon reprint 1 --labels 2,3 --first-cell 1,2 --export again.pdf"'; do
    grep -qF "$field" <<<"$line" || fail "job 2 lacks $field: $line"
done
echo "ok: the reprint is on record, naming job 1"

# The whole job again, from the top left.
run reprint 1 --export all.pdf >/dev/null || fail "reprinting the whole job failed"
[ "$(words all.pdf | grep -c ' S0[0-9][0-9]$')" = 85 ] || fail "the whole job should hold its 85 labels"
words all.pdf | grep -q ' CHANGED$' && fail "the whole job took a text from the changed protocol"

# ---- Filters ----
[ "$(run history --json --protocol round.xml | grep -c '{"id":')" = 3 ] || fail "--protocol round.xml"
[ "$(run history --json --protocol "$work/round.xml" | grep -c '{"id":')" = 3 ] || fail "--protocol with a full path"
[ "$(run history --json --protocol other.xml)" = "[]" ] || fail "--protocol other.xml should list nothing"
tomorrow=$(date -d tomorrow +%F)
today=$(date +%F)
[ "$(run history --json --since "$tomorrow")" = "[]" ] || fail "--since tomorrow should list nothing"
[ "$(run history --json --since "$today" | grep -c '{"id":')" = 3 ] || fail "--since today"
run history | grep -q "^ *2 .* 2 .* 1  round.xml -> $work/again.pdf (reprint of job 1)$" \
    || fail "the plain list: $(run history)"
echo "ok: filters"

# ---- Errors: status 2 and the reason ----
expect_error 2 "there is no job 99" reprint 99 --export x.pdf
expect_error 2 "there is no label 86" reprint 1 --labels 80-86 --export x.pdf
expect_error 2 "no cell 21,1" reprint 1 --first-cell 21,1 --export x.pdf
expect_error 2 "Try 'quillon reprint --help'" reprint 1
expect_error 2 "is not a date" history --since 2026-02-30
expect_error 2 "there is no folder no/such/folder" reprint 1 --export no/such/folder/x.pdf
[ ! -e x.pdf ] || fail "a refused reprint wrote a file"
[ "$(run history --json | grep -c '{"id":')" = 3 ] || fail "a refused reprint was recorded"
# In a folder that is no workspace, with no workspace remembered and no
# ~/Quillon: that folder's history, which is none; nothing is made.
mkdir empty home
said=$(cd empty && HOME="$work/home" XDG_CONFIG_HOME= run history)
[ "$said" = "Print history of $work/empty: no print jobs on record." ] && [ ! -e empty/History ] \
    || fail "history in a folder without one should list nothing and create nothing: $said"
set +e
said=$(cd empty && HOME="$work/home" XDG_CONFIG_HOME= run reprint 1 --export x.pdf 2>&1)
status=$?
set -e
[ "$status" = 2 ] && grep -qF "quillon reprint: there is no print history in $work/empty" <<<"$said" \
    || fail "reprint without a history ended with $status: $said"
echo "ok: errors"

# ---- Outside the workspace: the one the window would open ----
# ~/Quillon is the workspace when the working folder is none.
mkdir -p home/Quillon/Protocols
cp -r History home/Quillon/History
said=$(cd empty && HOME="$work/home" XDG_CONFIG_HOME= run history)
head -1 <<<"$said" | grep -qxF "Print history of $work/home/Quillon: 3 jobs." \
    || fail "history from outside should read ~/Quillon's: $said"
# The workspace opened last in the window comes before ~/Quillon.
mkdir -p other/Protocols config
printf 'Workspace=%s\n' "$work/other" >config/Quillon.conf
said=$(cd empty && HOME="$work/home" XDG_CONFIG_HOME="$work/config" run history)
[ "$said" = "Print history of $work/other: no print jobs on record." ] \
    || fail "history should read the remembered workspace's: $said"
# A protocol no job printed is named, with those that were.
said=$(cd empty && HOME="$work/home" XDG_CONFIG_HOME= run history --protocol Protocols/X.xml)
[ "$said" = "Print history of $work/home/Quillon: no job printed Protocols/X.xml; protocols on record: round.xml." ] \
    || fail "an unknown --protocol: $said"
echo "ok: the workspace of the window"
