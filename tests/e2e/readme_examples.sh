#!/bin/bash
# The README's command-line examples run as written: every fenced ```sh block
# from the section "From the command line" on is taken from README.md, line
# by line (a line ending in "\" joined to the next), and run with the
# program under test as `quillon` against a copy of the sample workspace in
# a temporary folder. An example that ends with a status other than 0 fails
# the test, named with what it said.
#
# Not run: the blocks before that section (installing the package, building,
# the whole test suite: they are about the program's making, not its
# commands).
#
# Adapted, because they need what a test machine has not:
# - printing (`quillon print` without --dry-run, --printer): goes to a private
#   CUPS server with the queues "PDF" (the default) and "Labels", both
#   writing PDF files; without root, or with QU_PRINT_TEST=0, those lines are
#   skipped and named.
# - scans (`quillon verify`): there is no scanner, so before the first verify
#   line the scans the examples name (scan.png, scans/*.pdf,
#   calibration-scan.png) are made from a calibration sheet exported by the
#   program, drawn at 150 dots per inch (pdftocairo).
# - the job and the sample IDs the examples name (job 12, 7KX4M2PQRZP, ...)
#   must be on record: before the examples, 12 jobs are exported (the
#   sample's Filling Room round), and each sample ID written in an example
#   is replaced by the ID of a label of job 12 (the first one named by label
#   5, the next by label 6, ...).
set -euo pipefail
quillon=$(realpath "$1")
src=$(realpath "$2")
. "$src/tests/e2e/lib/common.sh"
. "$src/tests/e2e/lib/cups_server.sh"

work=$(mktemp -d)
cleanup() {
    cups_stop
    rm -rf "$work"
}
trap cleanup EXIT
cp -r "$src/sample" "$work/sample"
mkdir -p "$work/bin" "$work/home" "$work/setup"
cat >"$work/bin/quillon" <<EOF
#!/bin/sh
exec env -u DISPLAY -u WAYLAND_DISPLAY timeout 120 "$quillon" "\$@"
EOF
chmod +x "$work/bin/quillon"
export PATH="$work/bin:$PATH" HOME="$work/home"
unset XDG_CONFIG_HOME

# The examples, one command a line, each block ended by an empty line.
examples=$(awk '
    /^#+ From the command line/ { on = 1 }
    on && /^```sh$/ { block = 1; next }
    block && /^```/ { block = 0; print ""; next }
    block {
        if (line != "") { sub(/^ +/, "", $0); line = line " " $0 } else line = $0
        if (line ~ /\\$/) { sub(/\\$/, "", line); next }
        print line
        line = ""
    }' "$src/README.md")
[ -n "$examples" ] || fail "no examples found in README.md"

printing=""
if [ "${QU_PRINT_TEST:-1}" != 0 ] && [ "$(id -u)" = 0 ] && command -v cupsd >/dev/null; then
    cups_start "$work/cups" || { cups_show_log "$work/cups"; fail "the private print server did not start"; }
    timeout 30 lpadmin -p Labels -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd \
        -o pdftops-renderer-default=pdftocairo -o PageSize=Letter || fail "the queue Labels could not be made"
    printing=1
fi

# Job 12 and the labels the examples name.
cd "$work/sample"
for n in $(seq 1 12); do
    run export --tick all "$work/setup/round-$n.pdf" "Protocols/Aseptic Filling Line 1/Filling Room.xml" \
        >/dev/null 2>&1 || fail "the setup export $n failed"
done
ids=$(run history --json --labels | python3 -c '
import json, sys
jobs = [j for j in json.load(sys.stdin) if j["id"] == 12]
print(" ".join(l["sample_id"] for l in jobs[0]["labels"][4:10]))')
[ -n "$ids" ] || fail "job 12 has no sample IDs"
read -ra onRecord <<<"$ids"
declare -A idFor=()
cd "$work"

made_scans=""
make_scans() {
    run export --calibration-sheet --paper "5160 Air" "$work/setup/calibration.pdf" >/dev/null 2>&1 ||
        fail "the calibration sheet for the scans could not be exported"
    pdftocairo -png -r 150 -singlefile "$work/setup/calibration.pdf" "$work/setup/scan"
    mkdir -p scans
    cp "$work/setup/scan.png" scan.png
    cp "$work/setup/scan.png" calibration-scan.png
    cp "$work/setup/calibration.pdf" scans/sheet-1.pdf
}

ran=0
skipped=()
while IFS= read -r line; do
    command=$(sed 's/^ *//' <<<"$line")
    case "$command" in
    "" | "#"*) continue ;;
    "cd "*)
        eval "$command" || fail "'$command' failed"
        continue
        ;;
    esac
    # The sample IDs of the examples: each one an ID on record.
    for id in $(grep -oE '\b[2-9A-HJ-NP-Z]{11}\b' <<<"$command" || true); do
        if [ -z "${idFor[$id]:-}" ]; then
            [ "${#idFor[@]}" -lt "${#onRecord[@]}" ] || fail "more example IDs than labels set aside"
            idFor[$id]=${onRecord[${#idFor[@]}]}
        fi
        command=${command//$id/${idFor[$id]}}
    done
    if grep -qE '(^| )quillon (print|reprint) ' <<<"$command" && ! grep -q -- '--dry-run' <<<"$command" &&
        ! grep -q -- '--export ' <<<"$command" && [ -z "$printing" ]; then
        skipped+=("$line")
        continue
    fi
    if grep -qE '(^| )quillon verify ' <<<"$command" && [ -z "$made_scans" ]; then
        make_scans
        made_scans=1
    fi
    set +e
    said=$(eval "$command" 2>&1 </dev/null)
    status=$?
    set -e
    [ "$status" = 0 ] || fail "README example '$line' (run as '$command' in $(pwd)) ended with $status: $said"
    ran=$((ran + 1))
done <<<"$examples"

[ "$ran" -ge 20 ] || fail "only $ran examples ran"
echo "$ran README examples ran"
for line in "${skipped[@]}"; do
    echo "skipped (no private print server: QU_PRINT_TEST=0 or not root): $line"
done
