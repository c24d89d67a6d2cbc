#!/usr/bin/env bash
# Installs what is missing, runs tools/check.sh (layout, lint over every file, shell scripts, the
# unit tests), then builds and runs every test twice: a normal build and a build with
# AddressSanitizer + UndefinedBehaviorSanitizer, both with warnings as errors; then fuzzes the
# settings load and the bitmap reading (KIV_FUZZ_SECONDS in all, default 60). Each end-to-end
# test starts and stops an X server of its own (Xvfb, or Xorg with the dummy driver).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
tools/install-deps.sh
tools/check.sh --tidy-all

jobs=$(nproc)
fuzz_seconds=${KIV_FUZZ_SECONDS:-60}

passed=0
failed=0
run_suite() {
  local dir=$1; shift
  echo "=== $dir: configure and build"
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "=== $dir: tests"
  local log rc=0 total bad
  log=$(mktemp)
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 300 | tee "$log" || rc=$?
  # "100% tests passed, 0 tests failed out of 254"
  read -r bad total < <(sed -n 's/.* \([0-9]*\) tests failed out of \([0-9]*\)$/\1 \2/p' "$log" | tail -n1)
  rm -f "$log"
  passed=$((passed + ${total:-0} - ${bad:-0}))
  failed=$((failed + ${bad:-0}))
  if [[ $rc -ne 0 || -z "${total:-}" ]]; then
    echo "tests: $passed passed, $((failed > 0 ? failed : 1)) failed"
    exit 1
  fi
}

# The tests are asked for: tools/play.sh leaves them out of the same build folder.
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_TESTS=ON -DKIV_WERROR=ON
ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1" \
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0" \
  run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DKIV_SANITIZE=ON -DKIV_TESTS=ON -DKIV_WERROR=ON

if [[ -x tools/run-fuzz.sh && "$fuzz_seconds" != 0 ]]; then
  echo "=== fuzzing the settings load and the bitmap reading for ${fuzz_seconds}s in all"
  tools/run-fuzz.sh "$fuzz_seconds"
fi
echo "=== all tests passed (both builds)"
echo "tests: $passed passed, $failed failed"
