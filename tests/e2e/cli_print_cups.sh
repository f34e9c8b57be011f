#!/usr/bin/env bash
# "quillon print" through a real print system, without a display: the job
# goes through libcups to a private CUPS server whose queue "PDF" writes a
# PDF (cups-pdf). The test trusts only that PDF: its labels carry the date
# given on the command line and match "quillon export" of the same call word
# for word, placed within 1/100 inch. An unknown printer, a stopped queue and
# a queue that rejects jobs end with exit status 3, a clear message, no job
# and no PDF; a reprint to a stopped queue too. --list-printers shows the
# queue.
#
# QU_PRINT_TEST=0 turns this test off (it then reports itself skipped). It
# needs root (cupsd and the cups-pdf backend) and the packages that
# scripts/install-deps.sh installs.
# Called as: bash cli_print_cups.sh <path-to-quillon> <source-dir>
set -euo pipefail
quillon=$1
src=$2
# shellcheck source=lib/cups_server.sh
source "$src/tests/e2e/lib/cups_server.sh"
cups_skip_unless_wanted

fail() {
    echo "FAIL: $*" >&2
    cups_show_log "${work:+$work/cups}"
    exit 1
}
for cmd in cupsd lpadmin lpstat cupsenable cupsdisable cupsaccept cupsreject pdftotext pdfinfo; do
    command -v "$cmd" >/dev/null || fail "$cmd is missing: run scripts/install-deps.sh"
done
[ -x /usr/lib/cups/backend/cups-pdf ] || fail "the cups-pdf backend is missing: run scripts/install-deps.sh"

# shellcheck source=lib/pdf_checks.sh
source "$src/tests/e2e/lib/pdf_checks.sh"

work=$(mktemp -d -t quillon-cli-print.XXXXXX)
out_dir="$(getent passwd "$(id -un)" | cut -d: -f6)/PDF"
printed=()
cleanup() {
    cups_stop
    [ ${#printed[@]} -eq 0 ] || rm -f "${printed[@]}"
    rm -rf "$work"
}
trap cleanup EXIT

# The workspace: the bundled papers and protocols, and the 85-label round
# under a name of its own (cups-pdf names its files after the job title).
ws=$work/ws
mkdir -p "$ws/Protocols/Round"
cp -r "$src/sample/Paper" "$ws/Paper"
cp -r "$src/sample/Protocols/Water System" "$ws/Protocols/"
cp "$src/tests/e2e/fixtures/print_round.xml" "$ws/Protocols/Round/CliRound85.xml"
cd "$ws"

cups_start "$work/cups" || fail "no print queue to print to (see above)"
echo "print server: $CUPS_SERVER, queue: $(lpstat -d)"

run() {
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 180 "$quillon" "$@"
}
# shellcheck source=lib/wait.sh
source "$src/tests/e2e/lib/wait.sh"
job_done() { cups_completed_ids | grep -qx "$1"; }
find_pdf() { ls "$out_dir"/*-job_"$1".pdf 2>/dev/null | sed -n 1p; }
has_pdf() { [ -n "$(find_pdf "$1")" ]; }

# print_and_compare NAME PRINTER PROTOCOL ARGS...: prints with ARGS on
# PRINTER (empty: the default printer), waits for the job's PDF and compares
# it with the export of the same call.
print_and_compare() {
    local name=$1 printer=$2 protocol=$3
    shift 3
    local out job pdf
    local queue=()
    [ -z "$printer" ] || queue=(--printer "$printer")
    out=$(run print "${queue[@]}" "$@" "$protocol") || fail "$name: quillon print ended with $?: $out"
    job=$(sed -n 's/.* as job \([0-9][0-9]*\)\(; print history job [0-9]*\)\{0,1\}$/\1/p' <<<"$out")
    [ -n "$job" ] || fail "$name: quillon print named no job: $out"
    echo "$name: $out"
    wait_for 90 job_done "$job" || fail "$name: job $job was not completed (queue: $(lpstat -o PDF))"
    wait_for 30 has_pdf "$job" || fail "$name: job $job finished but its PDF is not in $out_dir"
    pdf=$(find_pdf "$job")
    printed+=("$pdf")
    run export "$@" "$work/$name-export.pdf" "$protocol" >/dev/null || fail "$name: the export failed"
    same_positions "$work/$name-export.pdf" "$pdf" || fail "$name: the printed words differ from the export"
    PRINTED_PDF=$pdf
}

# every_date_is PDF COUNT DATE: the PDF holds COUNT dates, all DATE.
every_date_is() {
    local dates
    dates=$(pdftotext "$1" - | grep -oE '[0-9]+/[0-9]+/[0-9]{2}' | sort | uniq -c)
    [ "$(wc -l <<<"$dates")" = 1 ] && [ "$(awk '{print $1, $2}' <<<"$dates")" = "$2 $3" ] \
        || fail "$1: dates on the labels: $dates (expected $2 times $3)"
}

# ---- The queue is listed ----
list=$(run print --list-printers) || fail "--list-printers failed"
grep -qE "^PDF +default +idle +accepting jobs" <<<"$list" || fail "--list-printers said: $list"
echo "ok: --list-printers"

# ---- Print as exported: the round of 85 labels, and a bundled protocol ----
print_and_compare round PDF Protocols/Round/CliRound85.xml --date 2026-12-17 --tick all
check_layout "$PRINTED_PDF" 2 20 4 30 50 170 50 35 0
every_date_is "$PRINTED_PDF" 85 12/17/26
print_and_compare loop1 PDF "Protocols/Water System/Loop 1.xml" --date 2026-12-17 --tick all
every_date_is "$PRINTED_PDF" 24 12/17/26
[ "$(pdfinfo "$PRINTED_PDF" | awk '/^Pages:/ {print $2}')" = 1 ] || fail "Loop 1 should print on one sheet"
# Without --printer the job goes to the default queue.
print_and_compare default "" Protocols/Round/CliRound85.xml --date 2026-12-17 --first-cell 3,2
echo "ok: printed through CUPS, as exported"

# ---- Refusals: status 3, the reason, no job, no PDF ----
# The prints above are on record; the reprint goes to the queue the same way.
recorded=$(run history --json | sed -n 's/^{"id":\([0-9][0-9]*\),.*/\1/p' | sed -n 1p)
[ -n "$recorded" ] || fail "the prints are not on record: $(run history)"

# expect_refused PATTERN ARGS...: "quillon ARGS" ends with status 3 and says
# PATTERN.
expect_refused() {
    local pattern=$1
    shift
    local msg got
    set +e
    msg=$(run "$@" 2>&1)
    got=$?
    set -e
    [ "$got" = 3 ] || fail "'$*' ended with $got, expected 3: $msg"
    grep -qF -- "$pattern" <<<"$msg" || fail "'$*' said: $msg (expected: $pattern)"
    echo "refused as expected: $msg"
}
round=Protocols/Round/CliRound85.xml
before=$(cups_last_job_id)
expect_refused 'quillon print: cannot print: there is no printer "Nowhere" (printers: "PDF")' print --printer Nowhere "$round"

cupsdisable -r "out of label stock" PDF
expect_refused 'quillon print: cannot print: the printer "PDF" is stopped: out of label stock' print --printer PDF "$round"
expect_refused 'the printer "PDF" is stopped' print "$round" # the default queue, stopped
expect_refused 'the printer "PDF" is stopped: out of label stock' reprint "$recorded" --labels 1 --printer PDF
cupsenable PDF

cupsreject -r "maintenance" PDF
expect_refused 'quillon print: cannot print: the printer "PDF" is not accepting jobs: maintenance' print --printer PDF "$round"
cupsaccept PDF
# No refused print sent a job: a job of the test's own, sent now that the
# queue takes jobs again, is the server's next after the last print.
cups_no_job_since "$before" "$work/round-export.pdf" ||
    fail "a refused print sent a job: the server's next job after $before is ${CUPS_MARKER_JOB:-none}"
[ -z "$(timeout 5 lpstat -o 2>/dev/null)" ] || fail "a job was left in the queue: $(lpstat -o)"
echo "ok: unknown, stopped and rejecting queues"
