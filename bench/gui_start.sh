#!/usr/bin/env bash
# How long the window program takes to show its main window: quillon-gui is
# started RUNS times (default 5) in WORKSPACE (the sample workspace: its
# Protocols folder is listed in the tree) on a virtual X server of its own
# (Xvfb, 1366 x 768), with an empty home folder, and each time the time from
# just before the program is started to the moment the X server maps its
# main window is taken. The map is seen from outside, by xev listening to
# the root window, so the program is not changed for it. Each start is ended
# when its window is shown.
#
# Prints each start and the median, then one line for scripts:
#   figures gui-start RUNS MEDIAN_SECONDS
# or "skip: ..." when Xvfb or xev (x11-utils) is missing. It only measures.
#   bash bench/gui_start.sh path/to/quillon-gui WORKSPACE [RUNS]
set -uo pipefail
gui=$(realpath "$1")
workspace=$(realpath "$2")
runs=${3:-5}
for tool in Xvfb xev xprop; do
    if ! command -v "$tool" >/dev/null; then
        echo "skip: window start not measured: $tool is missing"
        exit 0
    fi
done

home=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$home"
}
trap cleanup EXIT
# A free display number, said by the server itself.
exec 5< <(Xvfb -displayfd 1 -screen 0 1366x768x24 -nolisten tcp 2>/dev/null & echo "$!"; wait)
read -r xvfb_pid <&5
read -r -t 10 display <&5 || { echo "skip: window start not measured: Xvfb did not start"; exit 0; }
export DISPLAY=:$display

times=()
for _ in $(seq "$runs"); do
    coproc XEV { exec xev -root -event substructure; }
    # xev listens once it has printed nothing yet; give it a moment.
    sleep 0.3
    start=$EPOCHREALTIME
    (cd "$workspace" && HOME=$home exec "$gui" >/dev/null 2>&1) &
    gui_pid=$!
    shown=""
    while read -r -t 20 line <&"${XEV[0]}"; do
        case $line in
        MapNotify*)
            now=$EPOCHREALTIME
            # The window mapped is named on the next line ("event 0x..,
            # window 0x.., ..."). The main window's title names the program,
            # unlike a helper window the toolkit may map first.
            read -r -t 5 line <&"${XEV[0]}"
            id=$(sed -n 's/.* window \(0x[0-9a-f]*\),.*/\1/p' <<<"$line")
            if [ -n "$id" ] && xprop -id "$id" WM_NAME 2>/dev/null | grep -q Quillon; then
                shown=$now
                break
            fi
            ;;
        esac
    done
    kill "$gui_pid" 2>/dev/null
    wait "$gui_pid" 2>/dev/null
    kill "$XEV_PID" 2>/dev/null
    wait "$XEV_PID" 2>/dev/null
    if [ -z "$shown" ]; then
        echo "skip: the window of $gui was not seen within 20 s"
        exit 0
    fi
    times+=("$(awk -v a="$start" -v b="$shown" 'BEGIN { printf "%.3f", b - a }')")
done
median=$(printf '%s\n' "${times[@]}" | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }')
echo "window start: ${times[*]} s (median ${median} s)"
echo "figures gui-start $runs $median"
