#!/usr/bin/env bash
# Installs what is missing, builds Quillon and runs every test. Window tests
# need a display: without one the tests run on a virtual X server (Xvfb).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh"

run_ctest() {
  local dir=$1; shift
  (cd "$dir" && ctest --output-on-failure --timeout 300 "$@")
}

status=0
if [ -n "${DISPLAY:-}" ]; then
  run_ctest "$here/build" || status=$?
else
  export -f run_ctest
  timeout 3000 xvfb-run -a -s "-screen 0 1600x1200x24" \
    bash -c "run_ctest '$here/build'" || status=$?
fi
exit $status
