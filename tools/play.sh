#!/usr/bin/env bash
# Installs what is missing, builds the game (and what `cmake --install build` installs) and starts it.
# The tests are left out: playing needs neither them nor GoogleTest.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh --play
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
exec ./build/kiv
