#!/usr/bin/env bash
# Installs what is missing, builds Quillon and runs every test. Window tests
# need a display: without one the tests run on a virtual X server (Xvfb).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh"

status=0
ctest_cmd="cd '$here/build' && ctest --output-on-failure --timeout 300"
if [ -n "${DISPLAY:-}" ]; then
  bash -c "$ctest_cmd" || status=$?
else
  timeout 3000 xvfb-run -a -s "-screen 0 1600x1200x24" bash -c "$ctest_cmd" || status=$?
fi
exit $status
