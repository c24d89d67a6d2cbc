#!/usr/bin/env bash
# Builds the SDL the game runs on (Debian's source of the installed libsdl2, fetched with apt
# through a private configuration that leaves the machine's own alone) as a static library with
# the fuzzer's instrumentation and the sanitizers, so that the bitmap fuzzer sees the branches of
# SDL's BMP decoder and pixel conversion. Only what the decoding needs is built (no audio, no
# window system, no renderer): 74 s on two busy processors, skipped when DEST holds it.
# Usage: tools/fuzz-sdl.sh DEST   (installs into DEST: include/, lib/libSDL2.a, lib/cmake/)
set -euo pipefail
dest=$(realpath -m "$1")
version=$(dpkg-query -W -f='${source:Version}' libsdl2-dev)
stamp=$dest/version
[[ -f $stamp && $(cat "$stamp") == "$version" ]] && exit 0

work=$dest.work
rm -rf "$work" "$dest"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/sources.list.d" "$work/src"
# The machine's own Debian mirrors, as source lines.
for f in /etc/apt/sources.list.d/*.sources; do
  [[ -f $f ]] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$work/apt/sources.list.d/$(basename "$f")"
done
sed -n 's/^deb /deb-src /p' /etc/apt/sources.list 2>/dev/null >"$work/apt/sources.list" || true
apt=(apt-get -q -o "Dir::Etc::SourceList=$work/apt/sources.list" -o "Dir::Etc::SourceParts=$work/apt/sources.list.d"
     -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache" -o Debug::NoLocking=1
     -o "APT::Sandbox::User=$(id -un)")
# apt checks the files against the signed index, so dpkg-source need not check the signature.
if ! { "${apt[@]}" update && (cd "$work/src" && "${apt[@]}" source --download-only "libsdl2=$version" &&
       dpkg-source -x --no-check ./*.dsc sdl); } >"$work/apt.log" 2>&1; then
  echo "fuzz-sdl.sh: could not fetch and unpack Debian's source of libsdl2 $version (see $work/apt.log)" >&2
  exit 1
fi

flags="-g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
off=()
for o in AUDIO RENDER JOYSTICK HAPTIC HIDAPI SENSOR POWER LOCALE MISC FILESYSTEM X11 WAYLAND KMSDRM RPI VIVANTE \
         OFFSCREEN OPENGL OPENGLES VULKAN DBUS IBUS TEST SHARED CCACHE; do
  off+=("-DSDL_$o=OFF")
done
cmake -S "$work/src/sdl" -B "$work/build" -DCMAKE_C_COMPILER=clang -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_C_FLAGS=$flags" -DCMAKE_INSTALL_PREFIX="$dest" -DSDL_STATIC=ON -DSDL2_DISABLE_SDL2MAIN=ON \
  "${off[@]}" >"$work/cmake.log"
cmake --build "$work/build" -j"$(nproc)" >"$work/build.log"
cmake --install "$work/build" >>"$work/build.log"
echo "$version" >"$stamp"
rm -rf "$work"
