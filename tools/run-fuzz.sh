#!/usr/bin/env bash
# Fuzzes the setup window's load with arbitrary settings files for N seconds (default 60):
# a clang build in build-fuzz with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# (every library instrumented for coverage; GCC-only warning options are let pass).
# Usage: tools/run-fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-60}
build=$root/build-fuzz

cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKIV_FUZZ=ON -DKIV_SANITIZE=ON -DKIV_BENCH=OFF \
  "-DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -Wno-unknown-warning-option" \
  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -Wno-unknown-warning-option" >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_settings

# New inputs go to a scratch corpus; the committed seeds stay as they are.
corpus=$build/settings_corpus
mkdir -p "$corpus" "$build/fuzz_artifacts"
export SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tools/fuzz-lsan.supp:print_suppressions=0"
"$build/tests/setup/fuzz_settings" -max_total_time="$seconds" -max_len=4096 -timeout=30 \
  -artifact_prefix="$build/fuzz_artifacts/" -print_final_stats=1 \
  "$corpus" "$root/tests/fixtures/settings_corpus"
