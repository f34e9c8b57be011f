#!/usr/bin/env bash
# Installs what is missing, builds Quillon and runs every test. Window tests
# need a display: without one the tests run on a virtual X server (Xvfb).
#
# Before the main test run, the unit tests are built a second time with
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer (folder
# build-asan) and must run clean: any memory error, leak or undefined
# behaviour fails the script. Set QU_SKIP_SANITIZE=1 to leave that out.
#
# After the tests, the speed report (bench/report.sh) prints each speed
# figure beside its target, just before the closing summary line; it never
# fails the run. QU_BENCH=0 leaves it out.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh"

status=0
failed=()
ran=()

if [ "${QU_SKIP_SANITIZE:-0}" != 1 ]; then
  asan=${QU_ASAN_BUILD_DIR:-$here/build-asan}
  echo "== Unit tests under AddressSanitizer/LeakSanitizer/UBSan ($asan)"
  cmake -S "$here" -B "$asan" -DCMAKE_BUILD_TYPE=Debug -DQU_SANITIZE=ON -DQU_BUILD_BENCH=OFF >/dev/null
  cmake --build "$asan" --target unit_tests -j"$(nproc)"
  ran+=("sanitizer unit tests")
  # What fontconfig keeps for the life of the process is not taken for a
  # leak (tests/lsan.supp): the painter tests lay out text with pango.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$here/tests/lsan.supp" \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$asan/tests/unit_tests" --gtest_brief=1 || status=$?
  if [ $status -ne 0 ]; then
    echo "== Sanitizer unit test run FAILED (exit $status)"
    failed+=("unit tests under the sanitizers (exit $status)")
  fi
fi

# The file loaders under libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer, inputs of up to 1 MB, each target starting from
# its corpus in tests/fuzz/corpus/<target>. By default every target makes a
# fixed number of inputs from a fixed seed (QU_FUZZ_RUNS, per target): the
# run does not depend on the machine's speed or luck and tries much the same
# inputs everywhere. QU_FUZZ_SECONDS=N instead searches for new faults for N
# seconds in all from a random seed, keeping what it finds in
# build-fuzz/corpus/<target>; with QU_FUZZ_KEEP_CORPUS=1 the inputs that add
# coverage are merged into the repository's corpus. QU_FUZZ_SECONDS=0 leaves
# fuzzing out.
fuzz_seconds=${QU_FUZZ_SECONDS:-}
fuzz_targets=(xml protocol paper)
declare -A fuzz_runs=([xml]=150000 [protocol]=60000 [paper]=25000)
if [ "$fuzz_seconds" != 0 ]; then
  fuzz=${QU_FUZZ_BUILD_DIR:-$here/build-fuzz}
  if [ -n "$fuzz_seconds" ]; then
    share=$(( (fuzz_seconds + ${#fuzz_targets[@]} - 1) / ${#fuzz_targets[@]} ))
    echo "== Fuzzing the file loaders: ${#fuzz_targets[@]} targets, ${share}s each, random seed ($fuzz)"
  else
    echo "== Fuzzing the file loaders: ${#fuzz_targets[@]} targets, fixed seed and runs ($fuzz)"
  fi
  mkdir -p "$fuzz"
  ran+=("fuzzing")
  fuzz_status=0
  ( CC=clang CXX=clang++ cmake -S "$here" -B "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQU_FUZZ=ON \
      -DQU_BUILD_TESTS=OFF -DQU_BUILD_BENCH=OFF &&
    for t in "${fuzz_targets[@]}"; do
      cmake --build "$fuzz" --target "quillon_fuzz_$t" -j"$(nproc)" || exit 1
    done ) >"$fuzz/build.log" 2>&1 || fuzz_status=$?
  if [ $fuzz_status -ne 0 ]; then
    tail -n 30 "$fuzz/build.log"
    failed+=("building the fuzz targets")
  else
    for t in "${fuzz_targets[@]}"; do
      if [ -n "$fuzz_seconds" ]; then
        found="$fuzz/corpus/$t"
        limits=(-max_total_time="$share")
      else
        # A fresh folder for what this run adds: the same start everywhere.
        found="$fuzz/corpus-fixed/$t"
        rm -rf "$found"
        limits=(-seed=1 -runs="${QU_FUZZ_RUNS:-${fuzz_runs[$t]}}")
      fi
      mkdir -p "$found" "$fuzz/findings/$t" "$here/tests/fuzz/corpus/$t"
      target_status=0
      "$fuzz/tests/fuzz/quillon_fuzz_$t" "${limits[@]}" -timeout=10 -rss_limit_mb=2048 \
        -max_len=1048576 -dict="$here/tests/fuzz/quillon.dict" -artifact_prefix="$fuzz/findings/$t/" \
        -print_final_stats=1 "$found" "$here/tests/fuzz/corpus/$t" \
        >"$fuzz/fuzz-$t.log" 2>&1 || target_status=$?
      echo "-- quillon_fuzz_$t"
      if [ $target_status -ne 0 ]; then
        # What went wrong and where, not only the closing statistics.
        grep -m 1 -B 3 -A 25 -E "ERROR: |runtime error:|==ERROR|SUMMARY:" "$fuzz/fuzz-$t.log" ||
          tail -n 30 "$fuzz/fuzz-$t.log"
        grep -E "Test unit written to" "$fuzz/fuzz-$t.log" || true
        echo "== Fuzzing $t FAILED (exit $target_status): see $fuzz/fuzz-$t.log and $fuzz/findings/$t/"
        fuzz_status=$target_status
        failed+=("fuzzing $t (exit $target_status)")
      else
        tail -n 6 "$fuzz/fuzz-$t.log"
        if [ "${QU_FUZZ_KEEP_CORPUS:-0}" = 1 ]; then
          "$fuzz/tests/fuzz/quillon_fuzz_$t" -merge=1 -max_len=1048576 \
            "$here/tests/fuzz/corpus/$t" "$found" >>"$fuzz/fuzz-$t.log" 2>&1 || true
        fi
      fi
    done
  fi
  if [ $fuzz_status -ne 0 ]; then
    status=$fuzz_status
  fi
fi

# The main run comes last so that its summary closes the output.
ctest_cmd="cd '$here/build' && ctest --output-on-failure --timeout 300"
ctest_status=0
ran+=("CTest")
if [ -n "${DISPLAY:-}" ]; then
  bash -c "$ctest_cmd" || ctest_status=$?
else
  timeout 3000 xvfb-run -a -s "-screen 0 1600x1200x24" bash -c "$ctest_cmd" || ctest_status=$?
fi
if [ $ctest_status -ne 0 ]; then
  status=$ctest_status
  failed+=("CTest (exit $ctest_status)")
fi
# The end of the output names every part that failed, also those that ran
# before the long test run.
if [ ${#failed[@]} -gt 0 ]; then
  summary="== FAILED: ${failed[*]}"
else
  summary="== All passed: $(IFS=,; echo "${ran[*]}" | sed 's/,/, /g')"
fi
# The speed figures beside their targets (bench/report.sh, about two
# minutes): they are printed, never judged, so they change neither the
# summary nor the exit status. QU_BENCH=0 leaves them out.
if [ "${QU_BENCH:-1}" != 0 ]; then
  bash "$here/bench/report.sh" "$here/build" || true
fi
echo "$summary"
exit $status
