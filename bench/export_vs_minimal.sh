#!/usr/bin/env bash
# Whole-process PDF export against the floor: Quillon's command-line export of
# a protocol of LABELS three-line labels on the 5167 stock (default 8000: 100
# sheets of 80), and a minimal cairo + pango program (minimal_export.c)
# drawing the same texts in the same cells. Each runs RUNS times (default 5)
# with no display; the best time and the peak memory are compared with the
# targets: the export within 1.5 x the minimal program's time, at most
# 40 MiB at 8,000 labels, and 80 labels in under 0.15 s.
#   bash bench/export_vs_minimal.sh path/to/quillon [LABELS] [RUNS]
set -euo pipefail
quillon=$(realpath "$1")
labels=${2:-8000}
runs=${3:-5}
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cc -O2 -o minimal "$src/bench/minimal_export.c" $(pkg-config --cflags --libs pangocairo cairo-pdf)
mkdir Paper
cp "$src/sample/Paper/5167 Zudiz.xml" Paper/

# A protocol of N ticked surfaces, a quarter in each column, in label order:
# label i is record i of the round.
protocol() {
    local n=$1 per=$(( ($1 + 3) / 4 ))
    awk -v n="$n" -v per="$per" 'BEGIN {
        printf "<quSample>\n"
        for (c = 0; c < 4; ++c)
            for (k = 0; k < per && c * per + k < n; ++k) {
                i = c * per + k; cell = i % 80
                printf "<quSurface%d><line0 val=\"S%d\"/><line1 val=\"Room %d\"/>", c, i, i
                printf "<line2 val=\"Col %d Row %d\"/><check val=\"1\"/><mf val=\"0\"/></quSurface%d>\n", int(cell / 20), cell % 20, c
            }
        printf "<options><paper_choice val=\"5167 Zudiz\"/><extra val=\"0\"/><repeat_new_page val=\"0\"/></options></quSample>\n"
    }' >"round$n.xml"
}

# best_of RUNS CMD...: prints "SECONDS KIB" of the fastest run and the
# largest peak memory of all runs.
best_of() {
    local n=$1 best="" peak=0 t m
    shift
    for _ in $(seq "$n"); do
        read -r t m < <(env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/time -f "%e %M" "$@" 2>&1 >/dev/null | tail -n 1)
        if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
        [ "$m" -gt "$peak" ] && peak=$m
    done
    echo "$best $peak"
}

status=0
check() { # check NAME OK-EXPRESSION TEXT
    if awk "BEGIN { exit !($2) }"; then echo "ok:   $1: $3"; else echo "MISS: $1: $3"; status=1; fi
}

protocol "$labels"
read -r qt qm < <(best_of "$runs" "$quillon" --export-pdf out.pdf "round$labels.xml")
read -r mt mm < <(best_of "$runs" ./minimal min.pdf "$labels")
protocol 80
read -r st sm < <(best_of "$runs" "$quillon" --export-pdf small.pdf round80.xml)

echo "labels: $labels, best of $runs runs, no display"
echo "quillon --export-pdf: ${qt} s, peak ${qm} KiB"
echo "minimal cairo+pango:  ${mt} s, peak ${mm} KiB"
ratio=$(awk -v a="$qt" -v b="$mt" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
check "time ratio" "$ratio <= 1.5" "${ratio} x the minimal program (target <= 1.5)"
check "peak memory" "$qm <= 40 * 1024" "$(( qm / 1024 )) MiB (target <= 40 MiB)"
check "80 labels" "$st < 0.15" "${st} s whole process (target < 0.15 s)"
exit $status
