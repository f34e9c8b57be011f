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

# The file loaders under libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer, for a bounded time: QU_FUZZ_SECONDS (default 60;
# 0 leaves it out) shared evenly by the fuzz targets, inputs of up to 1 MB.
# Each target starts from its corpus in tests/fuzz/corpus/<target>; what a
# run finds stays in build-fuzz/corpus/<target>, and with
# QU_FUZZ_KEEP_CORPUS=1 the inputs that add coverage are merged into the
# repository's corpus.
fuzz_seconds=${QU_FUZZ_SECONDS:-60}
fuzz_targets=(xml protocol paper)
if [ "$fuzz_seconds" != 0 ]; then
  fuzz=${QU_FUZZ_BUILD_DIR:-$here/build-fuzz}
  share=$(( (fuzz_seconds + ${#fuzz_targets[@]} - 1) / ${#fuzz_targets[@]} ))
  echo "== Fuzzing the file loaders: ${#fuzz_targets[@]} targets, ${share}s each ($fuzz)"
  mkdir -p "$fuzz"
  fuzz_status=0
  { CC=clang CXX=clang++ cmake -S "$here" -B "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQU_FUZZ=ON \
      -DQU_BUILD_TESTS=OFF -DQU_BUILD_BENCH=OFF &&
    for t in "${fuzz_targets[@]}"; do
      cmake --build "$fuzz" --target "quillon_fuzz_$t" -j"$(nproc)" || exit 1
    done; } >"$fuzz/build.log" 2>&1 || fuzz_status=$?
  if [ $fuzz_status -ne 0 ]; then
    tail -n 30 "$fuzz/build.log"
  else
    for t in "${fuzz_targets[@]}"; do
      mkdir -p "$fuzz/corpus/$t" "$fuzz/findings/$t" "$here/tests/fuzz/corpus/$t"
      target_status=0
      "$fuzz/tests/fuzz/quillon_fuzz_$t" -max_total_time="$share" -timeout=10 -rss_limit_mb=2048 \
        -max_len=1048576 -dict="$here/tests/fuzz/quillon.dict" -artifact_prefix="$fuzz/findings/$t/" \
        -print_final_stats=1 "$fuzz/corpus/$t" "$here/tests/fuzz/corpus/$t" \
        >"$fuzz/fuzz-$t.log" 2>&1 || target_status=$?
      echo "-- quillon_fuzz_$t"
      tail -n 6 "$fuzz/fuzz-$t.log"
      if [ $target_status -ne 0 ]; then
        echo "== Fuzzing $t FAILED (exit $target_status): see $fuzz/fuzz-$t.log and $fuzz/findings/$t/"
        fuzz_status=$target_status
      elif [ "${QU_FUZZ_KEEP_CORPUS:-0}" = 1 ]; then
        "$fuzz/tests/fuzz/quillon_fuzz_$t" -merge=1 -max_len=1048576 \
          "$here/tests/fuzz/corpus/$t" "$fuzz/corpus/$t" >>"$fuzz/fuzz-$t.log" 2>&1 || true
      fi
    done
  fi
  if [ $fuzz_status -ne 0 ]; then
    echo "== Fuzzing FAILED (exit $fuzz_status): see $fuzz/build.log and the logs above"
    status=$fuzz_status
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
