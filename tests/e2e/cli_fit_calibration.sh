#!/usr/bin/env bash
# The command-line jobs draw their pages as the export of the window does:
# `quillon export` of a protocol of long texts puts the same words at the
# same places as `quillon --export-pdf`, names the labels cut at their edge in
# a warning on stderr and still ends with status 0; a paper file calibrated to
# (+10, -5) moves every word of `quillon export` by exactly that; the job is on
# record with its calibration: `quillon reprint` of it prints with that
# calibration (the same words at the same places) and names the cut labels
# too, and a reprint of the reprint still prints with it.
# Called as: bash cli_fit_calibration.sh <path-to-quillon> <source-dir>
set -euo pipefail
quillon=$1
src=$2
# shellcheck source=lib/common.sh
source "$src/tests/e2e/lib/common.sh"
work_in fit_round.xml fit.xml

# shellcheck source=lib/pdf_checks.sh
source "$src/tests/e2e/lib/pdf_checks.sh"
command -v pdftotext >/dev/null || fail "pdftotext is missing: run scripts/install-deps.sh"

warned_count() { sed -n "s/^quillon [a-z]*: warning: \([0-9]*\) labels do not fit: .* (cut at the label's edge)$/\1/p" "$1"; }

# ---- export: fitted as --export-pdf fits, the cut labels named ----
run --export-pdf reference.pdf --paper "5167 Zudiz" fit.xml >/dev/null 2>reference-err.txt \
    || fail "the reference export failed: $(cat reference-err.txt)"
cut=$(warned_count reference-err.txt)
[ -n "$cut" ] && [ "$cut" -gt 0 ] || fail "the fixture cuts no label on 5167: $(cat reference-err.txt)"

status=0
run export --paper "5167 Zudiz" export.pdf fit.xml >out.txt 2>err.txt || status=$?
[ "$status" = 0 ] || fail "quillon export ended with status $status: $(cat err.txt)"
[ "$(warned_count err.txt)" = "$cut" ] || fail "quillon export should name $cut cut labels, it says: $(cat err.txt)"
grep -q "^Wrote export.pdf" out.txt || fail "unexpected report: $(cat out.txt)"
same_positions reference.pdf export.pdf || fail "quillon export does not draw the labels as --export-pdf does"
echo "ok: quillon export draws the fitted labels as --export-pdf does and names the $cut cut labels, status 0"

# A dry run writes nothing and does not measure.
run print --dry-run --paper "5167 Zudiz" fit.xml >/dev/null 2>err.txt || fail "the dry run failed: $(cat err.txt)"
[ -z "$(warned_count err.txt)" ] || fail "a dry run measured the texts: $(cat err.txt)"

# ---- the paper's calibration ----
sed 's|</quPaper>|    <print_offset_x val="10" />\n    <print_offset_y val="-5" />\n    <print_scale_x val="100" />\n    <print_scale_y val="100" />\n</quPaper>|' \
    "Paper/5167 Zudiz.xml" >Paper/shifted.xml
run export --paper shifted shifted.pdf fit.xml >/dev/null 2>err.txt || fail "export on a calibrated paper failed: $(cat err.txt)"
check_moved export.pdf shifted.pdf 1 1 10 -5 0.01 || fail "quillon export does not apply the offset (+10, -5)"
echo "ok: quillon export moves every word by the paper's offset of (+10, -5)"

# ---- on record with its calibration, and reprinted with it ----
json=$(run history --json) || fail "history --json failed"
job=$(grep '"paper_name":"shifted"' <<<"$json" | sed -n 's/^.*{"id":\([0-9]*\),.*$/\1/p' | head -n 1)
[ -n "$job" ] || fail "the calibrated export is not on record: $json"
run reprint "$job" --export again.pdf >out.txt 2>err.txt || fail "the reprint failed: $(cat err.txt)"
[ "$(warned_count err.txt)" = "$cut" ] || fail "the reprint should name $cut cut labels, it says: $(cat err.txt)"
same_positions shifted.pdf again.pdf || fail "the reprint is not drawn as the calibrated export was"
# A reprint of the reprint still has the calibration: the reprint's record
# keeps it.
again=$(run history --json | grep "\"reprint_of\":$job" | sed -n 's/^.*{"id":\([0-9]*\),.*$/\1/p')
[ -n "$again" ] || fail "the reprint is not on record"
run reprint "$again" --export again2.pdf >/dev/null 2>&1 || fail "reprinting the reprint failed"
check_moved export.pdf again2.pdf 1 1 10 -5 0.01 || fail "the reprint's record lost the calibration"
echo "ok: the job is on record with its calibration; quillon reprint prints with it and names the cut labels"
