#!/usr/bin/env bash
# Installs what is missing, builds Quillon and runs every test. Window tests
# need a display: without one the tests run on a virtual X server (Xvfb).
#
# Before the main test run, the unit tests are built a second time with
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer (folder
# build-asan) and must run clean: any memory error, leak or undefined
# behaviour fails the script. Set QU_SKIP_SANITIZE=1 to leave that out.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh"

status=0

if [ "${QU_SKIP_SANITIZE:-0}" != 1 ]; then
  asan=${QU_ASAN_BUILD_DIR:-$here/build-asan}
  echo "== Unit tests under AddressSanitizer/LeakSanitizer/UBSan ($asan)"
  cmake -S "$here" -B "$asan" -DCMAKE_BUILD_TYPE=Debug -DQU_SANITIZE=ON -DQU_BUILD_BENCH=OFF >/dev/null
  cmake --build "$asan" --target unit_tests -j"$(nproc)"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$asan/tests/unit_tests" --gtest_brief=1 || status=$?
  if [ $status -ne 0 ]; then
    echo "== Sanitizer unit test run FAILED (exit $status)"
  fi
fi

# The main run comes last so that its summary closes the output.
ctest_cmd="cd '$here/build' && ctest --output-on-failure --timeout 300"
if [ -n "${DISPLAY:-}" ]; then
  bash -c "$ctest_cmd" || status=$?
else
  timeout 3000 xvfb-run -a -s "-screen 0 1600x1200x24" bash -c "$ctest_cmd" || status=$?
fi
exit $status
