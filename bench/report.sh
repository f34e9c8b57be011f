#!/usr/bin/env bash
# Quillon's speed figures, each beside its target, whole process where the
# user waits for a whole process:
#
# - the command-line PDF export of 80, 8,000 and 100,000 three-line labels
#   against the plain cairo + pango program (bench/export_vs_minimal.sh, pair
#   by pair, median time, largest peak memory; 5 runs, the 100,000 labels 3):
#   80 and 8,000 labels of as many points, 100,000 labels as 25 copies of a
#   round of 4,000 points; and, for information, a protocol of 100,000
#   points (1 run);
# - the start of the command line: what `quillon --version` and
#   `quillon --help` take, and that a help, a dry run and an export that
#   fails early open no font (with strace, when it is there);
# - the window shown after the start of quillon-gui in the sample workspace
#   (bench/gui_start.sh, median of 5);
# - one page of Print Preview (the BM_PreviewPage benchmark);
# - the export of 8,000 labels with a sample code on each against the same
#   without (bench/codes.sh): time and bytes of PDF a label;
# - a scanned sheet checked against the print history (the BM_VerifySheet
#   benchmark): seconds a sheet of 80 codes, scanned at 150 and 300 dpi.
#
# Lines read "ok:   ..." or "MISS: ..." with the target in brackets, "info:"
# for a figure without a target and "skip:" for what cannot be measured
# here. The report only tells: it always ends with status 0. The machine and
# its load are named first, since every time depends on them.
#   bash bench/report.sh [BUILD_DIR]
# QU_BENCH_RUNS sets the runs of 80 and 8,000 labels (default 5),
# QU_BENCH_LARGE_RUNS those of 100,000 labels (default 3).
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$here/build}")
quillon=$build/quillon
runs=${QU_BENCH_RUNS:-5}
large_runs=${QU_BENCH_LARGE_RUNS:-3}

check() { # check OK-EXPRESSION TEXT
    if awk "BEGIN { exit !($1) }"; then echo "ok:   $2"; else echo "MISS: $2"; fi
}
mib() { awk -v k="$1" 'BEGIN { printf "%.0f", k / 1024 }'; }

echo "== Speed report ($(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start)"
if [ ! -x "$quillon" ]; then
    echo "skip: no program at $quillon"
    exit 0
fi

# The export, pair by pair with the plain program.
declare -A qt qm mt mm
for labels in 80 8000 100000; do
    n=$runs
    [ "$labels" = 100000 ] && n=$large_runs
    # 100,000 labels: a round of 4,000 points exported 25 times over.
    points=$labels
    [ "$labels" = 100000 ] && points=4000
    if line=$(bash "$here/bench/export_vs_minimal.sh" "$quillon" "$labels" "$n" "$points" 2>&1 | grep '^figures '); then
        read -r _ _ _ qt[$labels] qm[$labels] mt[$labels] mm[$labels] <<<"$line"
    else
        echo "skip: the export of $labels labels did not run"
    fi
done
if [ -n "${qt[80]:-}" ]; then
    check "${qt[80]} <= ${mt[80]} + 0.05" "$(awk -v q="${qt[80]}" -v m="${mt[80]}" 'BEGIN {
        printf "   80 labels: %.3f s vs %.3f s plain, %+.3f s (target <= plain + 0.05 s)", q, m, q - m }')"
fi
if [ -n "${qt[8000]:-}" ]; then
    check "${qt[8000]} <= ${mt[8000]}" "$(awk -v q="${qt[8000]}" -v m="${mt[8000]}" 'BEGIN {
        printf " 8000 labels: %.2f s vs %.2f s plain, %.2f x (target <= 1.0)", q, m, q / m }')"
    check "${qm[8000]} <= 25 * 1024" " 8000 labels: peak $(mib "${qm[8000]}") MiB, plain $(mib "${mm[8000]}") MiB (target <= 25 MiB)"
fi
if [ -n "${qt[100000]:-}" ]; then
    check "${qm[100000]} <= 25 * 1024" \
        "100000 labels: peak $(mib "${qm[100000]}") MiB, plain $(mib "${mm[100000]}") MiB (target <= 25 MiB)"
    if [ -n "${qt[8000]:-}" ]; then
        per_large=$(awk -v t="${qt[100000]}" 'BEGIN { print t / 100000 }')
        per_small=$(awk -v t="${qt[8000]}" 'BEGIN { print t / 8000 }')
        # Linear or better: a label of a large job costs at most 10 % more
        # than one of 8,000 (the fixed costs of a job, spread over more
        # labels, make it cheaper).
        check "$per_large <= 1.10 * $per_small" "$(awk -v a="$per_large" \
            -v b="$per_small" -v q="${qt[100000]}" -v m="${mt[100000]}" 'BEGIN {
            printf "100000 labels: %.2f s (plain %.2f s), %.1f us a label vs %.1f us at 8000, %+.0f %% (target: at most +10 %%)",
                q, m, a * 1e6, b * 1e6, (a / b - 1) * 100 }')"
    fi
fi

# A protocol of 100,000 points: the protocol itself is held while its labels
# are made, so memory follows its size.
if line=$(bash "$here/bench/export_vs_minimal.sh" "$quillon" 100000 1 2>&1 | grep '^figures '); then
    read -r _ _ _ hq hm pq pm <<<"$line"
    echo "info: a protocol of 100000 points: $(printf '%.2f' "$hq") s vs $(printf '%.2f' "$pq") s plain," \
        "peak $(mib "$hm") MiB vs $(mib "$pm") MiB plain"
else
    echo "skip: the export of a protocol of 100000 points did not run"
fi

# Sample codes: the same export with a code on every label.
if line=$(bash "$here/bench/codes.sh" "$quillon" 8000 "$runs" 2>&1 | grep '^figures '); then
    read -r _ cs ps cb pb <<<"$line"
    echo "info: 8000 labels with sample codes: $cs s vs $ps s without ($(awk -v a="$cs" -v b="$ps" \
        'BEGIN { printf "%+.0f %%", (a / b - 1) * 100 }')), $cb bytes of PDF a label vs $pb without"
else
    echo "skip: the export with sample codes did not run"
fi

# The start of the command line.
median_of() { # median_of RUNS CMD...: median wall time of CMD
    local n=$1 start end
    shift
    for _ in $(seq "$n"); do
        start=$EPOCHREALTIME
        "$@" >/dev/null 2>&1
        end=$EPOCHREALTIME
        awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
    done | sort -g | awk '{ v[NR] = $1 } END { printf "%.4f", v[int((NR + 1) / 2)] }'
}
echo "info: command-line start: quillon --version $(median_of 21 "$quillon" --version) s," \
    "--help $(median_of 21 "$quillon" --help) s, a program that does nothing $(median_of 21 /bin/true) s (median of 21)"
if command -v strace >/dev/null; then
    work=$(mktemp -d)
    cp -r "$here/sample/Paper" "$work/Paper"
    cp "$here/tests/e2e/fixtures/print_round.xml" "$work/round.xml"
    fonts() { # fonts CMD...: how many font configuration or font files CMD opens
        (cd "$work" && env -u DISPLAY strace -f -e trace=open,openat -o "$work/trace.txt" "$@" >/dev/null 2>&1)
        grep -v ENOENT "$work/trace.txt" | grep -c -E 'fonts\.conf|\.ttf|\.otf|\.pcf|fontconfig/.*cache'
    }
    for call in "--help" "export --dry-run out.pdf round.xml" "export no/such/folder/out.pdf round.xml" \
        "--export-pdf no/such/folder/out.pdf round.xml" "export out.pdf no-such-protocol.xml"; do
        # shellcheck disable=SC2086
        opened=$(fonts "$quillon" $call)
        check "$opened == 0" "quillon $call: $opened font files opened (target: none)"
    done
    # shellcheck disable=SC2086
    echo "info: quillon export out.pdf round.xml opens $(fonts "$quillon" export out.pdf round.xml) font files"
    rm -rf "$work"
else
    echo "skip: which files the command line opens: strace is missing"
fi

# The window.
if [ -x "$build/quillon-gui" ]; then
    if line=$(bash "$here/bench/gui_start.sh" "$build/quillon-gui" "$here/sample" 5 2>&1 | grep -E '^(figures|skip)'); then
        case $line in
        figures*)
            read -r _ _ _ shown <<<"$line"
            check "$shown <= 0.4" "window shown $(printf '%.3f' "$shown") s after the start, sample workspace (target <= 0.4 s)"
            ;;
        *) echo "$line" ;;
        esac
    fi
else
    echo "skip: the window start: no program at $build/quillon-gui"
fi

# Print Preview.
bench=$build/bench/quillon_bench
if [ -x "$bench" ]; then
    run_bench=("$bench" --benchmark_filter='^BM_PreviewPage$' --benchmark_min_time=1 --benchmark_format=csv)
    if [ -z "${DISPLAY:-}" ]; then
        run_bench=(xvfb-run -a -s "-screen 0 1366x768x24" "${run_bench[@]}")
    fi
    read -r ms cpu < <("${run_bench[@]}" 2>/dev/null | awk -F, '/^"BM_PreviewPage"/ { print $3, $4; exit }')
    if [ -n "${ms:-}" ]; then
        check "$ms < 30" "Print Preview page: $(printf '%.1f' "$ms") ms, $(printf '%.1f' "$cpu") ms of processor time (target < 30 ms)"
    else
        echo "skip: the Print Preview benchmark did not run"
    fi
else
    echo "skip: Print Preview: the benchmarks are not built"
fi
# A scanned sheet checked.
if [ -x "$bench" ]; then
    "$bench" --benchmark_filter='^BM_VerifySheet' --benchmark_format=csv 2>/dev/null |
        awk -F, '/^"BM_VerifySheet/ { split($1, part, "/"); printf "info: a scanned sheet checked: %.2f s at %s dpi (%.2f s of processor time; 80 codes of the 5167 stock, PNG, %d found)\n", $3 / 1000, part[2], $4 / 1000, $NF }'
else
    echo "skip: a scanned sheet checked: the benchmarks are not built"
fi
echo "== End of the speed report (load average $(cut -d' ' -f1-3 /proc/loadavg) at the end)"
exit 0
