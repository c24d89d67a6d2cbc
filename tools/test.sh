#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal build and a build
# with AddressSanitizer + UndefinedBehaviorSanitizer. End-to-end tests get an Xvfb display
# that this script starts and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
tools/install-deps.sh

jobs=$(nproc)
fuzz_seconds=${KIV_FUZZ_SECONDS:-60}

# A private X display for the end-to-end tests.
display=""
for n in $(seq 91 140); do
  if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export KIV_TEST_DISPLAY="$display"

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
