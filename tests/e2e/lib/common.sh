# The start the end-to-end scripts share. Needs $quillon (the program) and
# $src (the source folder).

fail() { echo "FAIL: $*" >&2; exit 1; }

# The command-line program as a server runs it: no display, no X server at
# all, and a time limit.
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 120 "$quillon" "$@"
}

# expect_error STATUS PATTERN ARGS...: `run ARGS` ends with STATUS and says
# something PATTERN (a grep regular expression) matches; expect_text the same
# with PATTERN a plain text.
expect_error() { expect_saying -e "$@"; }
expect_text() { expect_saying -F "$@"; }
expect_saying() {
    local how=$1 status=$2 pattern=$3 msg got
    shift 3
    set +e
    msg=$(run "$@" 2>&1)
    got=$?
    set -e
    [ "$got" = "$status" ] || fail "'$*' ended with $got, expected $status: $msg"
    grep -q "$how" "$pattern" <<<"$msg" || fail "'$*' said: $msg (expected: $pattern)"
}

# work_in FIXTURE NAME: continues in a new temporary workspace (removed at
# exit, in $work) holding the bundled paper files and the protocol
# tests/e2e/fixtures/FIXTURE as NAME.
work_in() {
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cp -r "$src/sample/Paper" "$work/Paper"
    cp "$src/tests/e2e/fixtures/$1" "$work/$2"
    cd "$work"
}
