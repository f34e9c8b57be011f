# A private CUPS print server for the printing tests: its own configuration,
# spool, logs and socket in a temporary folder, so the machine's own print
# setup (if any) is never touched. Its one queue "PDF" prints through the
# cups-pdf backend into <home of the submitting user>/PDF/, on US Letter, with
# pdftocairo turning the PDF from the program into PostScript (the default
# renderer would turn the text into outlines).
#
#   cups_skip_unless_wanted  exits 77 (skipped) when QU_PRINT_TEST=0 or not root
#   cups_start FOLDER        starts cupsd -f in FOLDER and sets CUPS_SERVER
#   cups_stop                stops it
#   cups_show_log FOLDER     the last lines of its log, for a failure report
# Every step has a time limit; a failure says what went wrong and returns 1.

CUPS_PID=""

# QU_PRINT_TEST=0 turns the printing tests off; the private server (cupsd
# with the cups-pdf backend) needs root. Either way the test reports itself
# skipped.
cups_skip_unless_wanted() {
    if [ "${QU_PRINT_TEST:-1}" = 0 ]; then
        echo "skipped: QU_PRINT_TEST=0 turns the print system test off"
        exit 77
    fi
    if [ "$(id -u)" != 0 ]; then
        echo "skipped: the private print server (cupsd with the cups-pdf backend) needs root"
        exit 77
    fi
}

cups_show_log() {
    if [ -n "${1:-}" ] && [ -f "$1/log/error_log" ]; then
        echo "--- print server log (last lines):" >&2
        grep -v "Limiting Get-Jobs" "$1/log/error_log" | tail -n 25 >&2
    fi
}

cups_start() {
    local dir=$1
    mkdir -p "$dir"
    # Filters run as the user "lp": they must reach the queue's files.
    chmod 755 "$(dirname "$dir")" "$dir"
    mkdir -p "$dir/etc/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log"
    chmod 755 "$dir/etc"
    cat >"$dir/etc/cupsd.conf" <<CONF
LogLevel info
Listen $dir/cups.sock
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF
    cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
FileDevice No
SystemGroup root lpadmin
CONF
    # Job ids of their own, so that the PDFs of two servers running at the same
    # time (cups-pdf names its files after the job id) do not meet.
    printf '# Job cache file for CUPS\nNextJobId %d\n' $(( (RANDOM << 12 | $$ % 4096) % 2000000 + 1000 )) \
        >"$dir/cache/job.cache"
    cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
    CUPS_PID=$!
    export CUPS_SERVER=$dir/cups.sock
    local i
    for i in $(seq 1 50); do
        if timeout 5 lpstat -r >/dev/null 2>&1; then
            break
        fi
        if ! kill -0 "$CUPS_PID" 2>/dev/null; then
            echo "the private print server did not start:" >&2
            cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null
            return 1
        fi
        sleep 0.2
    done
    if ! timeout 5 lpstat -r >/dev/null 2>&1; then
        echo "the private print server at $CUPS_SERVER cannot be reached" >&2
        return 1
    fi
    # A server that has just started may still pause new connections for a
    # reload of its configuration and drop one taken meanwhile ("Bad file
    # descriptor"): the queue is asked for until it is there.
    local made=""
    for i in $(seq 1 20); do
        if timeout 30 lpadmin -p PDF -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd \
            -o pdftops-renderer-default=pdftocairo -o PageSize=Letter 2>"$dir/log/lpadmin.out" &&
            timeout 5 lpstat -p PDF >/dev/null 2>&1; then
            made=1
            break
        fi
        sleep 0.5
    done
    if [ -z "$made" ]; then
        echo "the PDF queue could not be created:" >&2
        cat "$dir/log/lpadmin.out" >&2
        return 1
    fi
    timeout 10 lpadmin -d PDF || { echo "the PDF queue could not be made the default" >&2; return 1; }
    timeout 5 lpstat -p PDF | grep -q "enabled" || { echo "the PDF queue is not enabled" >&2; return 1; }
}

cups_stop() {
    if [ -n "$CUPS_PID" ]; then
        kill "$CUPS_PID" 2>/dev/null || true
        timeout 10 tail --pid="$CUPS_PID" -f /dev/null 2>/dev/null || kill -9 "$CUPS_PID" 2>/dev/null || true
        CUPS_PID=""
    fi
}

# cups_completed_ids: the ids of the finished jobs, one a line ("PDF-3" -> 3).
cups_completed_ids() {
    timeout 5 lpstat -W completed -o PDF 2>/dev/null | awk '{ n = $1; sub(/.*-/, "", n); print n }'
}

# cups_wait_idle SECONDS: waits until no job is pending or printing.
cups_wait_idle() {
    local limit=$1 i
    for i in $(seq 1 $((limit * 5))); do
        [ -z "$(timeout 5 lpstat -o PDF 2>/dev/null)" ] && return 0
        sleep 0.2
    done
    return 1
}

# cups_last_job_id: the highest job id this server has given (any queue, any
# state), 0 when none.
cups_last_job_id() {
    timeout 5 lpstat -W all -o 2>/dev/null |
        awk '{ n = $1; sub(/.*-/, "", n); if (n + 0 > max) max = n + 0 } END { print max + 0 }'
}

# cups_no_job_since ID PDF: true when nobody sent this server a job after the
# job ID. The server numbers jobs in the order it takes them: a job of the
# test's own (PDF, a file to print) gets ID + 1 exactly when no job came in
# between. The marker is waited for until the queue is idle again, so that it
# is out of the way of what comes next; its id is left in CUPS_MARKER_JOB.
cups_no_job_since() {
    local since=$1 pdf=$2 out i
    CUPS_MARKER_JOB=""
    out=$(timeout 30 lp -d PDF -t queue-marker "$pdf" 2>&1) || { echo "the marker job was refused: $out" >&2; return 1; }
    CUPS_MARKER_JOB=$(sed -n 's/.* PDF-\([0-9][0-9]*\) .*/\1/p' <<<"$out")
    [ -n "$CUPS_MARKER_JOB" ] || { echo "the marker job got no id: $out" >&2; return 1; }
    for i in $(seq 1 300); do
        timeout 5 lpstat -W completed -o PDF 2>/dev/null | grep -q "^PDF-$CUPS_MARKER_JOB " && break
        sleep 0.2
    done
    [ "$CUPS_MARKER_JOB" = $((since + 1)) ]
}
