#!/usr/bin/env bash
# Builds the Debian package kiv_<version>_<arch>.deb from a release build of its own, with
# Debian's compiler flags (hardening included), and prints the package's path. The package is
# reproducible: two builds of one commit give the same bytes, wherever their folders lie.
# Usage: tools/package.sh [BUILD_DIR]   (default build-package/; the package lands there)
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)
dir=${1:-build-package}
tools/install-deps.sh --package
# Two packagings of one folder at once (a test and a person, say) would spoil each other's files.
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
exec 8>"$dir/.package.lock"
flock 8
# The modes of the staged files are the install's, whatever the packager's umask.
umask 022

# Every date in the package is the last commit's: the files' times, the archives' own.
if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
  SOURCE_DATE_EPOCH=$(git -C "$src" log -1 --format=%ct 2>/dev/null) ||
    { echo "tools/package.sh: $src is no git checkout: set SOURCE_DATE_EPOCH to the release's time" >&2; exit 1; }
fi
export SOURCE_DATE_EPOCH

# The flags Debian builds its packages with; CMake reads CFLAGS, CXXFLAGS and LDFLAGS, not
# CPPFLAGS, so the preprocessor's (fortify) go along with the compilers'. The program's debug
# information names its source and build folders: mapped to fixed names, they leave no trace of
# where this build ran (the build ID, which covers the debug information, stays the same too).
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
prefix_map="-ffile-prefix-map=$src=. -ffile-prefix-map=$dir=build-package"
export CFLAGS="$CPPFLAGS $CFLAGS $prefix_map" CXXFLAGS="$CPPFLAGS $CXXFLAGS $prefix_map"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_TESTS=OFF -DKIV_BENCH=OFF -DKIV_SANITIZE=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DKIV_LAUNCHER_DIR=games -DKIV_PROGRAM_DIR=lib/games/kiv -DKIV_DATA_DIR=share/games/kiv >/dev/null
cmake --build "$dir" -j"${KIV_JOBS:-$(nproc)}"
rm -f "$dir"/kiv_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/kiv_*.deb)

# CPack's archive keeps the build's file times and the staging folder's order: unpacked and packed
# again by dpkg-deb, its names are sorted, its owners root and every time the commit's. The control
# file names (Built-Using) the source of the Dear ImGui the program has linked in: Debian ships it
# only as a static library, so a fix to it needs a rebuild of this package.
tree="$dir/_CPack_Packages/reproducible"
rm -rf "$tree"
dpkg-deb -R "$deb" "$tree"
imgui=$(dpkg-query -W -f='${source:Package} (= ${source:Version})' libimgui-dev)
sed -i "/^Depends:/a Built-Using: $imgui" "$tree/DEBIAN/control"
(cd "$tree" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum >DEBIAN/md5sums)
find "$tree" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "$tree" "$deb" >/dev/null
rm -rf "$tree"
echo "$deb"
