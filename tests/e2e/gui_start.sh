#!/usr/bin/env bash
# The window program as a user starts it, on a 1366 x 768 screen:
# - in the sample workspace: the window appears, a protocol opens from the
#   tree, the window is made as small as it allows, every notebook page is
#   shown, and Alt-X ends the program with status 0. GTK prints no critical
#   message and no warning on the way (a layout that gives a widget less than
#   it needs makes GTK print "Gtk-CRITICAL" or "Gtk-WARNING" lines);
# - in a folder without "Protocols": the workspace remembered in the settings
#   is used, unless the folder started in is a workspace itself.
# Called as: bash gui_start.sh <path-to-quillon> <source-dir>
set -euo pipefail
quillon=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
src=$2

fail() {
    echo "FAIL: $*" >&2
    [ -f "${err:-}" ] && { echo "--- the program's output:"; cat "$err"; } >&2
    exit 1
}
for cmd in xvfb-run xdotool xprop; do
    command -v "$cmd" >/dev/null || fail "$cmd is missing: run scripts/install-deps.sh"
done
# A display of its own, the size of a laptop screen.
if [ "${QU_GUI_TEST_DISPLAY:-}" != 1 ]; then
    QU_GUI_TEST_DISPLAY=1 exec timeout 300 xvfb-run -a -s "-screen 0 1366x768x24" bash "$0" "$@"
fi

work=$(mktemp -d /tmp/quillon-start.XXXXXX)
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# Settings of the test's own: the user's are neither read nor written.
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME"
ws=$work/ws
cp -r "$src/sample" "$ws"
err=$work/stderr.txt

# shellcheck source=lib/wait.sh
source "$src/tests/e2e/lib/wait.sh"
main_window() { xdotool search --onlyvisible --name '^(.* - )?Quillon$' 2>/dev/null | tail -1; }
has_main_window() { [ -n "$(main_window)" ]; }
has_title() { [ "$(xdotool getwindowname "$main" 2>/dev/null)" = "$1" ]; }
program_ended() { ! kill -0 "$app_pid" 2>/dev/null; }

# start FOLDER: starts the program there with the run log, waits for its window.
start() {
    (cd "$1" && exec "$quillon" --log) >"$err" 2>&1 &
    app_pid=$!
    wait_for 30 has_main_window || fail "the main window did not appear"
    main=$(main_window)
    sleep 1
}

# stop: Alt-X, and the program ends by itself with status 0.
stop() {
    xdotool windowfocus --sync "$main" key --window "$main" alt+x
    wait_for 20 program_ended || fail "Alt-X did not end the program"
    local status=0
    wait "$app_pid" || status=$?
    app_pid=""
    [ "$status" = 0 ] || fail "the program ended with status $status"
}

no_gtk_complaints() {
    if grep -E "Gtk-CRITICAL|Gtk-WARNING" "$err" >/dev/null; then
        fail "GTK complained: $(grep -E -m 3 "Gtk-CRITICAL|Gtk-WARNING" "$err")"
    fi
}

# ---- In the sample workspace ----
start "$ws"
no_gtk_complaints
# The tree starts expanded: Home, then Down twice is the first protocol.
for attempt in 1 2 3; do
    xdotool windowfocus --sync "$main"
    xdotool mousemove --window "$main" 60 55 click 1
    sleep 0.5
    for key in Home Down Down; do
        xdotool key --window "$main" "$key"
        sleep 0.3
    done
    wait_for 10 has_title "Filling Room - Quillon" && break
done
has_title "Filling Room - Quillon" || fail "the first protocol of the tree did not open"
# As small as the window allows.
read -r min_w min_h < <(xprop -id "$main" WM_NORMAL_HINTS | sed -n 's/.*minimum size: \([0-9]*\) by \([0-9]*\)/\1 \2/p')
[ -n "${min_h:-}" ] || fail "the window gives no minimum size"
[ "$min_h" -le 700 ] || fail "the window cannot be made shorter than $min_h pixels"
xdotool windowsize "$main" "$min_w" "$min_h"
sleep 1
# Every page of the notebook (Ctrl-Page Down moves to the next one).
xdotool mousemove --window "$main" 400 43 click 1
for page in 1 2 3 4 5 6 7; do
    xdotool key --window "$main" ctrl+Page_Down
    sleep 0.4
done
xdotool windowsize "$main" 1366 768
sleep 1
no_gtk_complaints
stop
no_gtk_complaints
grep -q "quPrintM::createXML (Protocols/Aseptic Filling Line 1/Filling Room.xml)" "$ws/log.txt" \
    || fail "the run log does not show the protocol opened"
echo "ok: started, opened a protocol, shown small and large, ended; GTK said nothing"

# ---- Started outside a workspace: the remembered one is used ----
outside=$work/outside
mkdir -p "$outside"
printf 'Workspace=%s\n' "$ws" >"$XDG_CONFIG_HOME/Quillon.conf"
rm -f "$ws/log.txt"
start "$outside"
stop
# The run log is written in the workspace the program works in.
[ ! -e "$outside/log.txt" ] || fail "the program worked outside the remembered workspace"
grep -q "^Workspace: $ws\$" "$ws/log.txt" || fail "the remembered workspace was not used: $(cat "$ws/log.txt")"
# ... but a workspace started in wins.
rm -f "$ws/log.txt"
other=$work/other
mkdir -p "$other/Protocols"
start "$other"
stop
[ ! -e "$ws/log.txt" ] && grep -q "^Workspace: $other\$" "$other/log.txt" \
    || fail "the workspace started in did not win"
no_gtk_complaints
echo "ok: the remembered workspace is used outside a workspace, the working directory wins inside one"
