#!/usr/bin/env bash
# The Debian package as a player gets it: its source package built by tools/package.sh in a
# clean chroot, kiv and kiv-dbgsym clean under lintian with the source package, kiv installed
# with apt-get; the installed game answers --version and plays, its desktop entry and AppStream
# metadata validate, and purging the package removes every file it installed.
# The package is always built from the source package (in build-package/ of this checkout),
# so the sanitized build's run of this case checks the same package as the normal build's.
# The machine is left as found: a kiv the player had installed is packed up (dpkg-repack) before
# the case purges it and installed again, the same version and files, at the end. Where none was
# installed, a stand-in of another version plays the player's, so that putting back is always tried.
. "$(dirname "$0")/lib.sh"
e2e_setup
: "${KIV_VERSION:?KIV_VERSION must name the project version}"
: "${KIV_APP_ID:?KIV_APP_ID must name the AppStream id}"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

[[ $(id -u) -eq 0 ]] || fail "this case installs a package with apt-get: run it as root"
# One package case at a time on this machine, from whichever build or checkout: they all install
# and purge the one package kiv.
exec 9>/tmp/kiv-package-e2e.lock
flock -w 600 9 || fail "another package case held /tmp/kiv-package-e2e.lock for 10 minutes"

export DEBIAN_FRONTEND=noninteractive
apt=(apt-get -y -q -o DPkg::Lock::Timeout=300)
installed() { dpkg-query -W -f='${Status}' kiv 2>/dev/null | grep -q ' installed$'; }
installed_version() { dpkg-query -W -f='${Version}' kiv 2>/dev/null; }

# The player's kiv, packed up before anything touches it: its version and package file.
earlier="$WORK/earlier"
earlier_version=""
earlier_deb=""
stand_in=""
if installed; then
  earlier_version=$(installed_version)
  mkdir -p "$earlier"
  (cd "$earlier" && dpkg-repack kiv >"$WORK/repack.log" 2>&1) || fail "dpkg-repack of the installed kiv failed: $(cat "$WORK/repack.log")"
  earlier_deb=$(ls "$earlier"/kiv_*.deb)
  echo "note: kiv $earlier_version was installed before this case: packed up as $earlier_deb, put back at the end"
elif dpkg-query -W kiv >/dev/null 2>&1; then
  echo "note: kiv was known to dpkg but not installed ($(dpkg-query -W -f='${Status}' kiv)): purged, as it holds no files"
fi

# A case that fails half-way leaves the machine as found, too: whatever kiv it installed purged,
# the player's installed again (a stand-in is not put back).
put_back_done=""
put_back_on_exit() {
  local rc=$?
  if [[ -z "$put_back_done" ]]; then
    if installed; then "${apt[@]}" purge kiv >"$WORK/purge-last.log" 2>&1 || rc=1; fi
    if [[ -n "$earlier_deb" && -z "$stand_in" ]]; then
      "${apt[@]}" --no-install-recommends install "$earlier_deb" >"$WORK/put-back.log" 2>&1 ||
        { echo "FAIL [$CASE]: could not put back kiv $earlier_version: $(tail -n 20 "$WORK/put-back.log")" >&2; rc=1; }
    fi
  fi
  cleanup
  exit "$rc"
}
trap put_back_on_exit EXIT

# Build: one command, the files of the expected names. The Debian version is the project's with
# a Debian revision.
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
[[ "$version" == "$KIV_VERSION"-* ]] || fail "debian/changelog's version $version is not the project's $KIV_VERSION with a revision"
arch=$(dpkg --print-architecture)
pkgdir="$source_dir/build-package"
KIV_JOBS=6 "$source_dir/tools/package.sh" --chroot "$pkgdir" >"$WORK/package.log" 2>&1 ||
  fail "tools/package.sh failed: $(tail -n 40 "$WORK/package.log")"
deb="$pkgdir/kiv_${version}_$arch.deb"
dbgsym="$pkgdir/kiv-dbgsym_${version}_$arch.deb"
changes="$pkgdir/kiv_${version}_$arch.changes"
[[ "$(tail -n1 "$WORK/package.log")" == "$deb" ]] || fail "tools/package.sh made '$(tail -n1 "$WORK/package.log")', expected $deb"
for f in "$dbgsym" "$changes" "$pkgdir/kiv_$version.dsc" "$pkgdir/kiv_${version}_$arch.buildinfo"; do
  [[ -f "$f" ]] || fail "tools/package.sh made no $f"
done
echo "--- tools/package.sh:"; grep -v "^$deb\$" "$WORK/package.log"

# The compilers had dpkg-buildflags' flags alone (the build type None adds none): each of them once
# on every command line, compiling or linking (an -f or -D option once whatever its value: one
# -ffile-prefix-map), optimised at -O2, no -DNDEBUG; the unit tests ran, the end-to-end cases
# were left out and said so.
log="$pkgdir/build.log"
awk '/(^|&& )\/usr\/bin\/c\+\+ / {
       delete seen; opt = 0
       for (i = 2; i <= NF; i++) {
         key = $i
         if (key ~ /^-[fD]/) sub(/=.*/, "", key)
         if (key ~ /^-(f|O|g|D|W)/ && seen[key]++) { print "twice: " key ": " $0; exit }
         if ($i ~ /^-O/) opt++
         if ($i == "-DNDEBUG") { print "NDEBUG: " $0; exit }
       }
       if (opt != 1 || $0 !~ / -O2 /) { print "not -O2 once: " $0; exit }
       n++
     }
     END { if (!n) print "no compiler command line in the log" }' "$log" >"$WORK/flags"
[[ ! -s "$WORK/flags" ]] || fail "the package's compiler flags: $(head -c 2000 "$WORK/flags")"
echo "--- the package build's compiler command line for app/main.cpp:"; grep -m1 -o '/usr/bin/c++ .* -c .*/app/main\.cpp$' "$log" || true
grep -q '^dh_auto_test: the end-to-end tests (ctest label e2e) are skipped' "$log" || fail "dh_auto_test did not say why the end-to-end cases are left out"
unit=$(sed -n 's/^100% tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$log")
(( ${unit:-0} > 0 )) || fail "dh_auto_test ran no unit tests: $(grep -m3 'tests failed\|No tests were found' "$log")"
if grep -q '^ *Start .*: e2e_' "$log"; then fail "dh_auto_test started an end-to-end case"; fi

# The control fields: section games, dependencies read off the program's libraries.
field() { dpkg-deb -f "$deb" "$1"; }
[[ "$(field Package) $(field Version) $(field Section)" == "kiv $version games" ]] ||
  fail "control: package '$(field Package)' version '$(field Version)' section '$(field Section)'"
for lib in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libfontconfig1 libinih1 libstdc++6 libc6; do
  field Depends | grep -q "\b$lib\b" || fail "Depends has no $lib: $(field Depends)"
done
[[ -n "$(field Description | sed -n 2p)" ]] || fail "the description has no long text"
# The Dear ImGui linked in is named by its source package and version, as the chroot had it (a
# binary rebuild's version is the source's with +bN).
imgui=$(sed -n 's/^ libimgui-dev (= \(.*\)),\?$/\1/p' "$pkgdir/kiv_${version}_$arch.buildinfo")
[[ -n "$imgui" ]] || fail "the .buildinfo names no libimgui-dev among the build's packages"
[[ "$(field Built-Using)" =~ ^imgui\ \(=\ (.*)\)$ && "$imgui" =~ ^"${BASH_REMATCH[1]}"(\+b[0-9]+)?$ ]] ||
  fail "Built-Using is '$(field Built-Using)', not the source of the build's libimgui-dev $imgui"

# The debug symbols: the program in kiv is stripped, kiv-dbgsym holds its debug information under
# its build ID and goes with this very kiv.
dpkg-deb -x "$deb" "$WORK/kiv-tree"
program="$WORK/kiv-tree/usr/lib/games/kiv/kiv"
readelf -S "$program" >"$WORK/sections"
if grep -q -e '\.symtab' -e '\.debug_info' "$WORK/sections"; then fail "the packaged program is not stripped"; fi
build_id=$(readelf -n "$program" | sed -n 's/^ *Build ID: //p')
[[ "$(dpkg-deb -f "$dbgsym" Depends) $(dpkg-deb -f "$dbgsym" Build-Ids)" == "kiv (= $version) $build_id" ]] ||
  fail "kiv-dbgsym: Depends '$(dpkg-deb -f "$dbgsym" Depends)', Build-Ids '$(dpkg-deb -f "$dbgsym" Build-Ids)', the program's build ID $build_id"
debug_file="usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug"
dpkg-deb -x "$dbgsym" "$WORK/dbgsym-tree"
readelf -S "$WORK/dbgsym-tree/$debug_file" 2>/dev/null | grep -q '\.debug_info' ||
  fail "kiv-dbgsym has no debug information at /$debug_file"

# What is inside: everything under /usr, each piece where Debian keeps it.
dpkg-deb -c "$deb" >"$WORK/contents"
awk '$6 != "./" { print $6 }' "$WORK/contents" | grep -v '^\./usr/' >"$WORK/outside" || true
[[ ! -s "$WORK/outside" ]] || fail "files outside /usr: $(cat "$WORK/outside")"
for f in usr/games/kiv usr/lib/games/kiv/kiv usr/share/man/man6/kiv.6.gz \
         usr/share/applications/$KIV_APP_ID.desktop usr/share/metainfo/$KIV_APP_ID.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/kiv.svg usr/share/doc/kiv/copyright usr/share/doc/kiv/changelog.Debian.gz \
         usr/share/games/kiv/Bitmaps/{Background,Ball,Brick,Paddle}.bmp \
         usr/share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/kiv.png; do
  awk -v f="./$f" '$6 == f { found = 1 } END { exit !found }' "$WORK/contents" || fail "the package has no /$f"
done
grep -q ' \./usr/lib/games/kiv/Bitmaps -> \.\./\.\./\.\./share/games/kiv/Bitmaps$' "$WORK/contents" ||
  fail "no relative link from the program's folder to its bitmaps"

# lintian on the .changes, which takes in the .dsc, both .debs and the .buildinfo: no error and no
# warning; its notes, pedantic and experimental remarks are shown. Every override says why.
lintian -I -E --pedantic --fail-on error,warning "$changes" >"$WORK/lintian.log" 2>&1 ||
  fail "lintian: $(cat "$WORK/lintian.log")"
echo "--- lintian:"; grep -v 'running with root privileges' "$WORK/lintian.log" || echo "(nothing)"
for overrides in "$source_dir"/debian/*lintian-overrides "$source_dir"/debian/source/lintian-overrides; do
  [[ -f "$overrides" ]] || continue
  unexplained=$(awk '/^#/ { why = 1; next } /^[[:space:]]*$/ { why = 0; next } !why { print FILENAME ": " $0 }' "$overrides")
  [[ -z "$unexplained" ]] || fail "lintian overrides without a comment above that says why: $unexplained"
done

# The packaged tree: metadata, desktop entry and icons agree; the manual page renders cleanly.
tree="$WORK/kiv-tree"
appstreamcli validate-tree --no-net "$tree" >"$WORK/tree.log" 2>&1 || fail "appstreamcli validate-tree: $(cat "$WORK/tree.log")"
# The licence: the MIT (Expat) licence for the game and for the Dear ImGui in it, in the copyright
# file and the metadata. Dear ImGui is no file of the source, so no Files paragraph may name it
# (lintian checks the patterns against the source): its notice is the header's comment.
copyright="$tree/usr/share/doc/kiv/copyright"
cmp -s "$copyright" "$source_dir/debian/copyright" || fail "the packaged copyright file is not debian/copyright"
head -n1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in Debian's machine-readable format"
[[ "$(grep -E '^(Files|License):' "$copyright" | tr '\n' ' ')" == "Files: * License: Expat License: Expat " ]] ||
  fail "the copyright file's paragraphs are not the game's under Expat and Expat's text: $(grep -E '^(Files|License):' "$copyright")"
awk '/^Comment:/ { c = 1 } /^$/ { c = 0 } c' "$copyright" | grep -q 'Dear ImGui, Copyright (c) 2014-2021 Omar Cornut, under the Expat' ||
  fail "the copyright file does not carry Dear ImGui's notice in its header's comment"
grep -q '<project_license>MIT</project_license>' "$tree/usr/share/metainfo/$KIV_APP_ID.metainfo.xml" ||
  fail "the metadata's project licence is not MIT"
man_warnings=$(MANWIDTH=80 man --warnings -l "$tree/usr/share/man/man6/kiv.6.gz" 2>&1 >/dev/null) || true
[[ -z "$man_warnings" ]] || fail "man --warnings on the packaged page: $man_warnings"

# No kiv was installed: a stand-in of another version, installed from this package, is the
# player's, packed up as the player's would be.
if [[ -z "$earlier_deb" ]]; then
  stand_in="$WORK/stand-in"
  dpkg-deb -R "$deb" "$stand_in"
  sed -i "s/^Version: .*/Version: ${version}~earlier1/" "$stand_in/DEBIAN/control"
  dpkg-deb --root-owner-group --build "$stand_in" "$WORK/stand-in.deb" >/dev/null
  "${apt[@]}" --no-install-recommends install "$WORK/stand-in.deb" >"$WORK/stand-in.log" 2>&1 ||
    fail "apt-get install of the stand-in failed: $(tail -n 20 "$WORK/stand-in.log")"
  earlier_version=$(installed_version)
  mkdir -p "$earlier"
  (cd "$earlier" && dpkg-repack kiv >"$WORK/repack.log" 2>&1) || fail "dpkg-repack of the stand-in failed: $(cat "$WORK/repack.log")"
  earlier_deb=$(ls "$earlier"/kiv_*.deb)
fi
"${apt[@]}" purge kiv >"$WORK/purge-before.log" 2>&1 || fail "could not purge the earlier kiv: $(cat "$WORK/purge-before.log")"
if dpkg-query -W kiv >/dev/null 2>&1; then fail "dpkg still knows kiv after purging the earlier one"; fi

# Install as a player would.
"${apt[@]}" --no-install-recommends install "$deb" >"$WORK/install.log" 2>&1 ||
  fail "apt-get install failed: $(tail -n 20 "$WORK/install.log")"
installed || fail "apt-get install ended but kiv is not installed"
dpkg -L kiv >"$WORK/files"

# A player's PATH has /usr/games; the launcher answers from there.
export PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
[[ "$(command -v kiv)" == /usr/games/kiv ]] || fail "kiv on the PATH is '$(command -v kiv)', not /usr/games/kiv"
[[ "$(kiv --version)" == "Kiv Wallsmash $KIV_VERSION" ]] || fail "installed kiv --version says '$(kiv --version)'"
desktop-file-validate "/usr/share/applications/$KIV_APP_ID.desktop" >"$WORK/desktop.log" 2>&1 ||
  fail "desktop-file-validate: $(cat "$WORK/desktop.log")"
grep -qx 'Exec=/usr/games/kiv' "/usr/share/applications/$KIV_APP_ID.desktop" ||
  fail "the desktop entry does not run /usr/games/kiv: $(grep '^Exec=' "/usr/share/applications/$KIV_APP_ID.desktop")"
appstreamcli validate --no-net "/usr/share/metainfo/$KIV_APP_ID.metainfo.xml" >"$WORK/appstream.log" 2>&1 ||
  fail "appstreamcli validate: $(cat "$WORK/appstream.log")"
for size in 48 64 128 256; do
  [[ "$(identify -format '%m %wx%h' "/usr/share/icons/hicolor/${size}x${size}/apps/kiv.png")" == "PNG ${size}x${size}" ]] ||
    fail "the installed ${size}x${size} icon is not a PNG of that size"
done
# A machine whose dpkg leaves manual pages out (minimal images) has none to find.
if [[ -e /usr/share/man/man6/kiv.6.gz ]]; then
  [[ "$(man -w 6 kiv)" == /usr/share/man/man6/kiv.6.gz ]] || fail "man -w 6 kiv finds '$(man -w 6 kiv)'"
elif ! grep -rqs '^path-exclude.*/usr/share/man' /etc/dpkg/dpkg.cfg.d/; then
  fail "the manual page was not installed"
fi

# The installed game from another folder: the setup window opens and Quit ends it with 0; then a
# game starts, which loads the bitmaps through the program folder's link, and Escape ends it.
start_x 1024x768
installed_game_plays "installed game" "/usr/share/applications/$KIV_APP_ID.desktop"

# Purge: every file and link of the package's own list is gone, and so is every folder of the
# game's own.
"${apt[@]}" purge kiv >"$WORK/purge.log" 2>&1 || fail "apt-get purge failed: $(tail -n 20 "$WORK/purge.log")"
if dpkg-query -W kiv >/dev/null 2>&1; then fail "after the purge dpkg still knows kiv: $(dpkg-query -W -f='${Status}' kiv)"; fi
left=()
kept=()
while IFS= read -r path; do
  [[ "$path" == "/." ]] && continue
  if [[ -L "$path" || -f "$path" ]]; then
    left+=("$path")
  elif [[ -d "$path" ]]; then
    # dpkg keeps a folder that still holds files; in one of the game's own folders they would be
    # the game's leftovers, elsewhere they are another program's (an icon cache, say).
    if dpkg-query -S "$path" >/dev/null 2>&1 || [[ "$path" != *kiv* ]]; then kept+=("$path"); else left+=("$path"); fi
  fi
done <"$WORK/files"
(( ${#left[@]} == 0 )) || fail "the purge left: ${left[*]}"

# The earlier kiv, put back: the same version, every file as dpkg recorded it; a stand-in is then
# purged in turn, so that no kiv is left where none was.
"${apt[@]}" --no-install-recommends install "$earlier_deb" >"$WORK/put-back.log" 2>&1 ||
  fail "apt-get install of the earlier kiv failed: $(tail -n 20 "$WORK/put-back.log")"
[[ "$(installed_version)" == "$earlier_version" ]] || fail "put back kiv '$(installed_version)', expected $earlier_version"
dpkg --verify kiv >"$WORK/verify.log" 2>&1 || fail "the earlier kiv's files differ from dpkg's record: $(cat "$WORK/verify.log")"
[[ ! -s "$WORK/verify.log" ]] || fail "dpkg --verify kiv: $(cat "$WORK/verify.log")"
back="kiv $earlier_version put back"
if [[ -n "$stand_in" ]]; then
  "${apt[@]}" purge kiv >"$WORK/purge-stand-in.log" 2>&1 || fail "could not purge the stand-in: $(cat "$WORK/purge-stand-in.log")"
  if dpkg-query -W kiv >/dev/null 2>&1; then fail "dpkg still knows kiv after purging the stand-in"; fi
  back="the stand-in kiv $earlier_version put back and purged again, no kiv left as none was there"
fi
put_back_done=1
pass "kiv_${version} built in a clean chroot with kiv-dbgsym, lintian-clean, installed ($(wc -l <"$WORK/files") paths), played, purged; folders other packages share and kept: ${#kept[@]}; $back"
