#!/usr/bin/env bash
# Exports killed at any moment (SIGKILL, no chance to clean up) leave the
# files and the print history true to what happened:
# - each PDF is there complete, or not there at all;
# - the history database passes SQLite's integrity check and reads;
# - a job on record as confirmed has its complete PDF and all its labels;
# - a job killed after it went on record is shown as not confirmed, with
#   all its labels and the file it was writing; one killed before has left
#   nothing on record;
# - every PDF written is on record.
# The moments of the kills spread over the length of an export that is not
# killed, measured first, so the checks hold on a slow machine as well.
# Called as: bash killed_exports.sh <path-to-quillon> <source-dir>
set -euo pipefail
quillon=$1
src=$2
# shellcheck source=lib/common.sh
source "$src/tests/e2e/lib/common.sh"
work_in print_round.xml unused.xml

for cmd in pdfinfo sqlite3; do
    command -v "$cmd" >/dev/null || fail "$cmd is missing: run scripts/install-deps.sh"
done

# A round of 2,000 labels: 25 sheets of 5167.
labels=2000
awk -v n="$labels" 'BEGIN {
    printf "<quSample>\n"
    for (i = 0; i < n; ++i)
        printf "<quSurface%d><line0 val=\"S%d\"/><line1 val=\"Room %d\"/><check val=\"1\"/></quSurface%d>\n", i % 4, i, i, i % 4
    printf "<options><extra val=\"0\"/><repeat_new_page val=\"0\"/><paper_choice val=\"5167 Zudiz\"/></options></quSample>\n"
}' >round.xml
sheets=25

db=History/history.sqlite
sql() { sqlite3 -batch -noheader "$db" "$1"; }

# One export that runs to its end: how long an export takes here.
start=$EPOCHREALTIME
run export whole.pdf round.xml >/dev/null || fail "the export that is not killed failed"
whole_ms=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%d", (b - a) * 1000 + 1 }')
[ "$(pdfinfo whole.pdf | awk '/^Pages:/ { print $2 }')" = "$sheets" ] || fail "the export has no $sheets pages"

rounds=16
for k in $(seq "$rounds"); do
    # From the start to a little after the end of an export.
    delay_ms=$((RANDOM % (whole_ms * 6 / 5 + 1)))
    env -u DISPLAY -u WAYLAND_DISPLAY "$quillon" export "out-$k.pdf" round.xml >/dev/null 2>&1 &
    pid=$!
    sleep "$(awk -v m="$delay_ms" 'BEGIN { printf "%.3f", m / 1000 }')"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if [ -e "out-$k.pdf" ]; then
        pages=$(pdfinfo "out-$k.pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')
        [ "$pages" = "$sheets" ] || fail "out-$k.pdf is there but not complete (pages: ${pages:-unreadable})"
    fi
done
# Nothing of the killed writers is left beside the files.
leftover=$(find . -maxdepth 1 -name '.*quillon*' | head -n 3)
[ -z "$leftover" ] || fail "files of killed writers are left: $leftover"

[ "$(sql 'PRAGMA integrity_check')" = ok ] || fail "the history fails the integrity check: $(sql 'PRAGMA integrity_check')"
listing=$(run history 2>&1) || fail "quillon history cannot read the history: $listing"

# Every job on record: confirmed with its PDF complete, or not confirmed;
# all its labels are on record either way.
while IFS='|' read -r id state pdf count; do
    on_record=$(sql "SELECT COUNT(*) FROM labels WHERE job_id = $id")
    [ "$count" = "$labels" ] && [ "$on_record" = "$labels" ] ||
        fail "job $id ($state) has $on_record labels on record for a label count of $count, expected $labels"
    [ -n "$pdf" ] || fail "job $id ($state) does not name its file"
    case $state in
    confirmed)
        [ -e "$pdf" ] || fail "job $id is confirmed but $pdf is not there"
        ;;
    *)
        grep -q "not confirmed" <<<"$listing" || fail "job $id is not confirmed and the history does not say so: $listing"
        ;;
    esac
done < <(sql "SELECT id, state, pdf_path, label_count FROM jobs")

# Every PDF written is on record.
for f in out-*.pdf; do
    [ -e "$f" ] || continue
    [ "$(sql "SELECT COUNT(*) FROM jobs WHERE pdf_path LIKE '%/$f'")" = 1 ] || fail "$f was written but is not on record"
done

jobs=$(sql "SELECT COUNT(*) FROM jobs")
confirmed=$(sql "SELECT COUNT(*) FROM jobs WHERE state = 'confirmed'")
written=$(find . -maxdepth 1 -name 'out-*.pdf' | wc -l)
echo "ok: $rounds exports killed within $((whole_ms * 6 / 5)) ms: $written PDF files complete, the others absent;" \
    "$((jobs - 1)) of them on record ($((confirmed - 1)) confirmed), the history intact"
