#!/usr/bin/env bash
# Fuzzes the setup window's load with arbitrary settings files, then the reading of bitmap files
# as textures read them, N seconds in all (default 60), split evenly between the two: a clang
# build in build-fuzz with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer (GCC-only
# warning options are let pass). What carries the fuzzer's instrumentation, so that it steers by
# its branches: the program's own code, and for the bitmaps SDL itself, built from Debian's
# source of the installed version by tools/fuzz-sdl.sh (its BMP decoder and pixel conversion).
# The other libraries are the system's, uninstrumented: the settings file's parser (inih) is run
# but not steered into. No input may take more than 500 MB (resident, or in one allocation) or 30 s.
# Usage: tools/run-fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-60}
each=$(( seconds / 2 > 0 ? seconds / 2 : 1 ))
build=$root/build-fuzz

echo "=== SDL with the fuzzer's instrumentation, in $build/sdl"
tools/fuzz-sdl.sh "$build/sdl"
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKIV_FUZZ=ON -DKIV_FUZZ_SDL="$build/sdl" -DKIV_SANITIZE=ON -DKIV_BENCH=OFF \
  "-DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -Wno-unknown-warning-option" \
  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -Wno-unknown-warning-option" >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_settings fuzz_bitmap
# The bitmap fuzzer steers into SDL's decoder only if it carries the instrumented one, not the system's.
bitmap_fuzzer=$build/tests/platform/sdl/fuzz_bitmap
if ldd "$bitmap_fuzzer" | grep 'libSDL2-2\.0' >/dev/null || ! nm "$bitmap_fuzzer" | grep ' T SDL_LoadBMP_RW$' >/dev/null; then
  echo "run-fuzz.sh: $bitmap_fuzzer does not have the instrumented SDL's decoder linked in" >&2
  exit 1
fi

export SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tools/fuzz-lsan.supp:print_suppressions=0"

# fuzz TARGET SEEDS MAX_LEN: new inputs go to a scratch corpus; the committed seeds stay as they are.
fuzz() {
  local corpus=$build/$1_corpus
  mkdir -p "$corpus" "$build/fuzz_artifacts"
  echo "=== $1: ${each}s"
  "$build/tests/$2" -max_total_time="$each" -max_len="$4" -timeout=30 -rss_limit_mb=500 -malloc_limit_mb=500 \
    -artifact_prefix="$build/fuzz_artifacts/$1-" -print_final_stats=1 \
    "$corpus" "$root/tests/fixtures/$3"
}
fuzz settings setup/fuzz_settings settings_corpus 4096
fuzz bitmap platform/sdl/fuzz_bitmap bitmap_corpus 65536
