#!/usr/bin/env bash
# Whole-process PDF export against the plain floor: Quillon's command-line
# export of a round of LABELS three-line labels with the sampling date on the
# 5167 stock (default 8000: 100 sheets of 80), and bench/minimal_export.c, a
# plain cairo + pango program that draws the same four texts into the same
# cells, shaping every text of every label once.
#
# With POINTS (a multiple of 80 that divides LABELS), the round has POINTS
# sampling points and is exported LABELS / POINTS times over (--copies): a
# large job from a protocol of a usual size.
#
# The two run pair by pair (Quillon, then the plain program, RUNS times,
# default 5) with no display, each export in a fresh print history. It
# prints the median time and the largest peak memory (resident set) of each,
# then one line for scripts (bench/report.sh):
#   figures LABELS RUNS QUILLON_SECONDS QUILLON_KIB PLAIN_SECONDS PLAIN_KIB
# It only measures: the exit status says whether the runs worked, not how
# fast they were.
#   bash bench/export_vs_minimal.sh path/to/quillon [LABELS] [RUNS] [POINTS]
set -euo pipefail
quillon=$(realpath "$1")
labels=${2:-8000}
runs=${3:-5}
points=${4:-$labels}
if [ $((labels % points)) -ne 0 ] || { [ "$points" -ne "$labels" ] && [ $((points % 80)) -ne 0 ]; }; then
    echo "POINTS must divide LABELS and be a multiple of 80" >&2
    exit 2
fi
copies=$((labels / points))
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cc -O2 -o minimal "$src/bench/minimal_export.c" $(pkg-config --cflags --libs pangocairo cairo-pdf)
mkdir Paper
cp "$src/sample/Paper/5167 Zudiz.xml" Paper/
# The date Quillon prints today (month/day/year, no leading zeros).
today=$(date +%-m/%-d/%y)

# A protocol of N ticked surfaces, a quarter in each column, in label order:
# label i is record i of the round; the whole date is printed.
awk -v n="$points" -v per="$(( (points + 3) / 4 ))" 'BEGIN {
    printf "<quSample>\n"
    for (c = 0; c < 4; ++c)
        for (k = 0; k < per && c * per + k < n; ++k) {
            i = c * per + k; cell = i % 80
            printf "<quSurface%d><line0 val=\"S%d\"/><line1 val=\"Room %d\"/>", c, i, i
            printf "<line2 val=\"Col %d Row %d\"/><check val=\"1\"/><mf val=\"0\"/></quSurface%d>\n", int(cell / 20), cell % 20, c
        }
    printf "<options><no_date val=\"0\"/><no_day val=\"0\"/><no_month val=\"0\"/>"
    printf "<paper_choice val=\"5167 Zudiz\"/><extra val=\"0\"/><repeat_new_page val=\"0\"/></options></quSample>\n"
}' >round.xml

# measure CMD...: prints "SECONDS KIB" of one run: wall time from before the
# start to after the end, peak resident set.
measure() {
    local start end kib
    start=$EPOCHREALTIME
    env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/time -f "%M" -o mem.txt "$@" >/dev/null 2>err.txt ||
        { echo "failed: $* ($(cat err.txt))" >&2; return 1; }
    end=$EPOCHREALTIME
    kib=$(tail -n 1 mem.txt)
    awk -v a="$start" -v b="$end" -v m="$kib" 'BEGIN { printf "%.4f %d\n", b - a, m }'
}

qt=() mt=() qm=0 mm=0
for _ in $(seq "$runs"); do
    rm -rf History out.pdf plain.pdf
    read -r t m < <(measure "$quillon" export --copies "$copies" out.pdf round.xml)
    qt+=("$t"); [ "$m" -gt "$qm" ] && qm=$m
    read -r t m < <(measure ./minimal plain.pdf "$labels" "$today" "$points")
    mt+=("$t"); [ "$m" -gt "$mm" ] && mm=$m
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
qmed=$(median "${qt[@]}")
mmed=$(median "${mt[@]}")

echo "labels: $labels ($copies x $points points), median of $runs runs pair by pair, no display"
echo "quillon export:       ${qmed} s, peak ${qm} KiB (runs: ${qt[*]})"
echo "plain cairo+pango:    ${mmed} s, peak ${mm} KiB (runs: ${mt[*]})"
echo "figures $labels $runs $qmed $qm $mmed $mm"
