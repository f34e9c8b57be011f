#!/usr/bin/env bash
# Printing through a real print system, as a user prints: the program runs on
# a workspace with one protocol, the protocol is selected in the tree, Ctrl-R
# opens the platform's print dialog and Return confirms it. The job goes to a
# private CUPS server whose default queue "PDF" writes a PDF (cups-pdf). The
# test trusts only that PDF: US Letter, every label in its own cell, and the
# same positions (within one unit, 1/100 inch) as "Export PDF" gives for the
# same protocol and paper. A second run cancels the dialog: the status bar
# says so (no message box), and no job is printed. The print history holds the
# print and not the cancelled one; `quillon reprint --printer PDF` of labels 2
# and 3 into cell 1,2 sends a job whose PDF matches the export of the same
# reprint, and is on record too; an unknown queue ends with status 3.
#
# QU_PRINT_TEST=0 turns this test off (it then reports itself skipped). It
# needs root (cupsd and the cups-pdf backend) and the packages that
# scripts/install-deps.sh installs.
# Called as: bash print_cups.sh <path-to-quillon> <source-dir>
set -euo pipefail
quillon=$1
src=$2
# shellcheck source=lib/cups_server.sh
source "$src/tests/e2e/lib/cups_server.sh"
cups_skip_unless_wanted

fail() {
    [ -f "$ws/log.txt" ] && { echo "--- run log:"; tail -n 20 "$ws/log.txt"; } >&2 || true
    echo "FAIL: $*" >&2
    cups_show_log "${work:+$work/cups}"
    exit 1
}
for cmd in cupsd lpadmin lpstat xdotool pdftotext pdfinfo; do
    command -v "$cmd" >/dev/null || fail "$cmd is missing: run scripts/install-deps.sh"
done
[ -x /usr/lib/cups/backend/cups-pdf ] || fail "the cups-pdf backend is missing: run scripts/install-deps.sh"
# The test clicks and types into its windows: it runs on a display of its own,
# where no other program's window can be in the way.
if [ "${QU_PRINT_TEST_DISPLAY:-}" != 1 ]; then
    QU_PRINT_TEST_DISPLAY=1 exec timeout 600 xvfb-run -a -s "-screen 0 1280x900x24" bash "$0" "$@"
fi

# shellcheck source=lib/pdf_checks.sh
source "$src/tests/e2e/lib/pdf_checks.sh"

work=$(mktemp -d /tmp/quillon-print.XXXXXX)
app_pid=""
out_dir="$(getent passwd "$(id -un)" | cut -d: -f6)/PDF"
printed=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    cups_stop
    [ -n "$printed" ] && rm -f "$printed"
    rm -rf "$work"
}
trap cleanup EXIT

ws=$work/ws
mkdir -p "$ws/Protocols/Round"
cp -r "$src/sample/Paper" "$ws/Paper"
cp "$src/tests/e2e/fixtures/print_round.xml" "$ws/Protocols/Round/Round85.xml"

cups_start "$work/cups" || fail "no print queue to print to (see above)"
echo "print server: $CUPS_SERVER, queue: $(lpstat -d)"

# What the program prints, as its own PDF export draws it.
(cd "$ws" && timeout 120 "$quillon" --export-pdf "$work/reference.pdf" Protocols/Round/Round85.xml) \
    || fail "the reference export failed"

# shellcheck source=lib/wait.sh
source "$src/tests/e2e/lib/wait.sh"
visible_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1; }
has_window() { [ -n "$(visible_window "$1")" ]; }
has_title() { [ "$(xdotool getwindowname "$main" 2>/dev/null)" = "$1" ]; }

# Starts the program on the workspace and selects the protocol in the tree
# with the keyboard: the root item, then Right twice (each expands the item
# and moves to its first child: the area, then its protocol). A busy machine
# may swallow the first keys, so the selection is tried up to three times.
start_and_select() {
    rm -f "$ws/log.txt"
    # Settings of the test's own, none at each start: no protocol of an
    # earlier start is opened again.
    export XDG_CONFIG_HOME=$work/config
    rm -rf "$XDG_CONFIG_HOME"
    mkdir -p "$XDG_CONFIG_HOME"
    (cd "$ws" && exec timeout 300 "$quillon" --log) &
    app_pid=$!
    wait_for 30 has_window '^Quillon$' || fail "the main window did not appear"
    main=$(visible_window '^Quillon$')
    local attempt key
    for attempt in 1 2 3; do
        sleep 1
        xdotool windowfocus --sync "$main"
        # The tree's root item "Protocols" sits at the top of the left column.
        xdotool mousemove --window "$main" 60 55 click 1
        sleep 0.5
        for key in Home Right Right; do
            xdotool key --window "$main" "$key"
            sleep 0.5
        done
        wait_for 10 has_title "Round85 - Quillon" && return 0
    done
    fail "selecting the protocol in the tree did not load it (title: $(xdotool getwindowname "$main"))"
}

# Presses Ctrl-R and answers the print dialog with KEY.
print_and_answer() {
    xdotool windowfocus --sync "$main" key ctrl+r
    wait_for 30 has_window '^Print$' || fail "the print dialog did not appear"
    local dialog
    dialog=$(visible_window '^Print$')
    sleep 1
    xdotool windowfocus --sync "$dialog"
    xdotool key --window "$dialog" "$1"
    wait_for 20 bash -c "[ -z \"\$(xdotool search --onlyvisible --name '^Print\$' 2>/dev/null)\" ]" \
        || fail "the print dialog did not close"
}

stop_program() {
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
}

# ---- Print: the job reaches the queue and its PDF matches the export ----
before=$(cups_completed_ids | sort -n | tail -1)
start_and_select
print_and_answer Return
new_job() {
    local last
    last=$(cups_completed_ids | sort -n | tail -1)
    [ -n "$last" ] && [ "$last" != "$before" ]
}
wait_for 90 new_job || fail "no print job was completed (queue: $(lpstat -o PDF))"
cups_wait_idle 30 || fail "the queue did not empty"
job=$(cups_completed_ids | sort -n | tail -1)
find_pdf() { printed=$(ls "$out_dir"/*-job_"$job".pdf 2>/dev/null | sed -n 1p); [ -n "$printed" ]; }
wait_for 30 find_pdf || fail "the queue finished job $job but its PDF is not in $out_dir"
echo "job $job printed to $printed"
stop_program
check_layout "$printed" 2 20 4 30 50 170 50 35 0
same_positions "$work/reference.pdf" "$printed" || fail "the printed positions differ from the export"
echo "ok: printed through CUPS, as exported"

# ---- Cancel: the status bar says so, no message box, nothing printed ----
before=$(cups_last_job_id)
start_and_select
print_and_answer Escape
said_cancelled() { grep -q 'Status: Printing cancelled: nothing was printed' "$ws/log.txt"; }
wait_for 20 said_cancelled || fail "the status bar did not say the print was cancelled: $(grep Status "$ws/log.txt")"
! grep -q 'Message "Printing"' "$ws/log.txt" || fail "a cancelled print showed a message: $(grep Message "$ws/log.txt")"
if has_window '^Printing$'; then fail "a message box came up after cancelling"; fi
# A job of the test's own is the server's next only when the cancelled
# print sent none.
cups_no_job_since "$before" "$work/reference.pdf" ||
    fail "a cancelled print sent a job: the server's next job after $before is ${CUPS_MARKER_JOB:-none}"
stop_program
echo "ok: cancelled"

# ---- The print history: the print, not the cancelled one ----
history_json() { (cd "$ws" && timeout 60 "$quillon" history --json); }
json=$(history_json)
grep -v '"command":"quillon --export-pdf' <<<"$json" | grep '{"id":' >"$work/printed.json" || true
[ "$(wc -l <"$work/printed.json")" = 1 ] || fail "the history should hold one print (and the export): $json"
for field in '"command":"Print"' '"label_count":85' '"pages":2' '"protocol":"Protocols/Round/Round85.xml"'; do
    grep -qF "$field" "$work/printed.json" || fail "the print's record lacks $field: $(cat "$work/printed.json")"
done
printed_job=$(sed 's/^{"id":\([0-9]*\),.*/\1/' "$work/printed.json")
echo "ok: the print is on record as job $printed_job, the cancelled one is not"

# ---- Reprint labels 2 and 3 into cell 1,2 through the print queue ----
rm -f "$printed"
printed=""
(cd "$ws" && timeout 120 "$quillon" reprint "$printed_job" --labels 2,3 --first-cell 1,2 --export "$work/reprint.pdf") \
    >/dev/null || fail "the reference reprint export failed"
before=$(cups_completed_ids | sort -n | tail -1)
out=$(cd "$ws" && timeout 120 "$quillon" reprint "$printed_job" --labels 2,3 --first-cell 1,2 --printer PDF) \
    || fail "reprint --printer PDF failed: $out"
wait_for 90 new_job || fail "the reprint reached no completed job (queue: $(lpstat -o PDF))"
cups_wait_idle 30 || fail "the queue did not empty"
job=$(cups_completed_ids | sort -n | tail -1)
wait_for 30 find_pdf || fail "the queue finished job $job but its PDF is not in $out_dir"
same_positions "$work/reprint.pdf" "$printed" || fail "the printed reprint differs from its export"
pdftotext -bbox "$printed" - | grep -q '>S001<' || fail "the printed reprint lacks label S001"
json=$(history_json)
head -2 <<<"$json" | tail -1 | grep -q "\"printer\":\"PDF\".*\"label_count\":2,.*\"reprint_of\":$printed_job" \
    || fail "the reprint through the queue is not on record: $(head -2 <<<"$json")"
set +e
msg=$(cd "$ws" && timeout 60 "$quillon" reprint "$printed_job" --labels 2 --printer NoSuchQueue 2>&1)
status=$?
set -e
[ "$status" = 3 ] || fail "an unknown queue ended with $status, not 3: $msg"
grep -q "NoSuchQueue did not take the job" <<<"$msg" || fail "unknown queue: $msg"
echo "ok: reprinted through the print queue, as exported"
