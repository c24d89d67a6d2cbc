#!/usr/bin/env bash
# Installs what is missing, builds the game (and what `cmake --install build` installs) and starts it.
# The tests are left out: playing needs neither them nor GoogleTest.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh --play
# Warnings stay warnings here (a newer compiler may warn of more); tools/test.sh, which builds in
# the same folder, turns them into errors.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_TESTS=OFF -DKIV_WERROR=OFF >/dev/null
cmake --build build -j"$(nproc)"
exec ./build/kiv
