#!/usr/bin/env bash
# Builds the Debian package kiv_<version>_<arch>.deb from a release build of its own, with
# Debian's compiler flags (hardening included), and prints the package's path.
# Usage: tools/package.sh [BUILD_DIR]   (default build-package/; the package lands there)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-package}
tools/install-deps.sh --package
# Two packagings of one folder at once (a test and a person, say) would spoil each other's files.
mkdir -p "$dir"
exec 8>"$dir/.package.lock"
flock 8

# The flags Debian builds its packages with; CMake reads CFLAGS, CXXFLAGS and LDFLAGS, not
# CPPFLAGS, so the preprocessor's (fortify) go along with the compilers'.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CFLAGS="$CPPFLAGS $CFLAGS" CXXFLAGS="$CPPFLAGS $CXXFLAGS"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_TESTS=OFF -DKIV_BENCH=OFF -DKIV_SANITIZE=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DKIV_LAUNCHER_DIR=games -DKIV_PROGRAM_DIR=lib/games/kiv -DKIV_DATA_DIR=share/games/kiv >/dev/null
cmake --build "$dir" -j"${KIV_JOBS:-$(nproc)}"
rm -f "$dir"/kiv_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$(cd "$dir" && pwd)"/kiv_*.deb
