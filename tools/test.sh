#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal build and a build
# with AddressSanitizer + UndefinedBehaviorSanitizer. Each end-to-end test starts and stops an
# Xvfb display of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
tools/install-deps.sh

jobs=$(nproc)
fuzz_seconds=${KIV_FUZZ_SECONDS:-60}

run_suite() {
  local dir=$1; shift
  echo "=== $dir: configure and build"
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "=== $dir: tests"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 300
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1" \
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0" \
  run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DKIV_SANITIZE=ON

if [[ -x tools/run-fuzz.sh && "$fuzz_seconds" != 0 ]]; then
  echo "=== fuzzing the settings load for ${fuzz_seconds}s"
  tools/run-fuzz.sh "$fuzz_seconds"
fi
echo "=== all tests passed"
