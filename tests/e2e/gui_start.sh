#!/usr/bin/env bash
# The window program as a user starts it, on a 1366 x 768 screen with a window
# manager (openbox), as on a desktop:
# - in the sample workspace: the window appears, a protocol opens from the
#   tree, the window is made as small as it allows, every notebook page is
#   shown, Print Preview is opened and closed three times, and Alt-X ends the
#   program with status 0. GTK prints no critical message and no warning on
#   the way (a layout that gives a widget less than it needs makes GTK print
#   "Gtk-CRITICAL" or "Gtk-WARNING" lines; so did a window shown before the
#   window manager told the size of its frame);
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
for cmd in xvfb-run xdotool xprop openbox; do
    command -v "$cmd" >/dev/null || fail "$cmd is missing: run scripts/install-deps.sh"
done
# A display of its own, the size of a laptop screen.
if [ "${QU_GUI_TEST_DISPLAY:-}" != 1 ]; then
    QU_GUI_TEST_DISPLAY=1 exec timeout 300 xvfb-run -a -s "-screen 0 1366x768x24" bash "$0" "$@"
fi

work=$(mktemp -d /tmp/quillon-start.XXXXXX)
app_pid=""
wm_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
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

# The window manager, with a configuration of its own; it is running once it
# names itself on the root window.
mkdir -p "$work/config/openbox"
openbox --sm-disable >"$work/openbox.txt" 2>&1 &
wm_pid=$!
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
wait_for 20 wm_running || fail "the window manager did not start: $(cat "$work/openbox.txt")"
main_window() { xdotool search --onlyvisible --name '^[*]?(.* - )?Quillon$' 2>/dev/null | tail -1; }
preview_window() { xdotool search --onlyvisible --name '^Quillon Print Preview$' 2>/dev/null | tail -1; }
has_preview() { [ -n "$(preview_window)" ]; }
no_preview() { [ -z "$(preview_window)" ]; }
focused_on_main() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ]; }
focused_on_preview() { [ -n "$(preview_window)" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(preview_window)" ]; }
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
    xdotool windowactivate --sync "$main" key alt+x
    wait_for 20 program_ended || fail "Alt-X did not end the program"
    local status=0
    wait "$app_pid" || status=$?
    app_pid=""
    [ "$status" = 0 ] || fail "the program ended with status $status"
}

# Any warning or critical message of GTK, GDK or GLib fails the test.
complaint="(Gtk|Gdk|GLib|GLib-GObject)-(CRITICAL|WARNING)"
no_gtk_complaints() {
    if grep -E "$complaint" "$err" >/dev/null; then
        fail "GTK complained ($(grep -c -E "$complaint" "$err") lines): $(grep -E -m 3 "$complaint" "$err")"
    fi
}

# ---- In the sample workspace ----
start "$ws"
no_gtk_complaints
# The tree starts expanded: Home, then Down twice is the first protocol.
for attempt in 1 2 3; do
    xdotool windowactivate --sync "$main"
    xdotool mousemove --window "$main" 60 55 click 1
    sleep 0.5
    for key in Home Down Down; do
        xdotool key "$key"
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
# Every page of the notebook (Ctrl-Page Down moves to the next one from
# wherever the focus is).
for page in 1 2 3 4 5 6 7; do
    xdotool key ctrl+Page_Down
    sleep 0.4
done
xdotool windowsize "$main" 1366 768
sleep 1
no_gtk_complaints
# Print Preview three times (Ctrl+Shift+P), each closed with Escape: the
# preview takes the keyboard, and closed, gives the main window back.
for round in 1 2 3; do
    xdotool windowactivate --sync "$main"
    wait_for 10 focused_on_main || fail "the main window does not have the keyboard before preview $round"
    xdotool key ctrl+shift+p
    wait_for 20 has_preview || fail "preview $round did not open"
    wait_for 20 focused_on_preview || fail "preview $round does not have the keyboard"
    xdotool key Escape
    wait_for 20 no_preview || fail "Escape did not close preview $round"
    no_gtk_complaints
done
stop
no_gtk_complaints
grep -q "quPrintM::createXML (Protocols/Aseptic Filling Line 1/Filling Room.xml)" "$ws/log.txt" \
    || fail "the run log does not show the protocol opened"
[ "$(grep -c "Status: Preview of" "$ws/log.txt")" = 3 ] \
    || fail "the run log does not show three previews: $(grep "Status:" "$ws/log.txt")"
echo "ok: started under a window manager, opened a protocol, shown small and large, previewed three times, ended; GTK said nothing"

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
