#!/usr/bin/env bash
# The command-line export of LABELS three-line labels on the 5167 stock with
# sample codes against the same without: median time of RUNS runs and the
# PDF's bytes per label. Prints "figures CODES_S PLAIN_S CODES_BYTES
# PLAIN_BYTES" last.
#   bash bench/codes.sh path/to/quillon [LABELS] [RUNS]
set -euo pipefail
quillon=$(realpath "$1")
labels=${2:-8000}
runs=${3:-5}
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir Paper
cp "$src/sample/Paper/5167 Zudiz.xml" "Paper/5167 Zudiz.xml"
sed 's#</quPaper>#<barcode val="1" /></quPaper>#' "Paper/5167 Zudiz.xml" >"Paper/5167 Codes.xml"
awk -v n="$labels" 'BEGIN {
    printf "<quSample>\n"
    for (i = 0; i < n; ++i)
        printf "<quSurface%d><line0 val=\"S%d\"/><line1 val=\"Room %d\"/><line2 val=\"Grade B\"/><check val=\"1\"/></quSurface%d>\n", i % 4, i, i, i % 4
    printf "<options><extra val=\"0\"/><repeat_new_page val=\"0\"/></options></quSample>\n"
}' >round.xml

median() { # median PAPER: median seconds of RUNS exports
    for r in $(seq "$runs"); do
        rm -rf History
        start=$EPOCHREALTIME
        env -u DISPLAY "$quillon" export --paper "$1" "out-$r.pdf" round.xml >/dev/null 2>&1
        end=$EPOCHREALTIME
        awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
    done | sort -g | awk '{ v[NR] = $1 } END { printf "%.3f", v[int((NR + 1) / 2)] }'
}
with=$(median "5167 Codes")
with_bytes=$(stat -c %s out-1.pdf)
without=$(median "5167 Zudiz")
without_bytes=$(stat -c %s out-1.pdf)
echo "figures $with $without $((with_bytes / labels)) $((without_bytes / labels))"
