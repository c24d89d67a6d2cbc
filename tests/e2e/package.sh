#!/usr/bin/env bash
# The Debian package as a player gets it: built by tools/package.sh, clean under lintian,
# installed with apt-get; the installed game answers --version and plays, its desktop entry and
# AppStream metadata validate, and purging the package removes every file it installed.
# The package is always built from a release build of its own (build-package/ of this checkout),
# so the sanitized build's run of this case checks the same package as the normal build's.
# The machine is left as found: a kiv the player had installed is packed up (dpkg-repack) before
# the case purges it and installed again, the same version and files, at the end. Where none was
# installed, a stand-in of another version plays the player's, so that putting back is always tried.
. "$(dirname "$0")/lib.sh"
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

# Build: one command, one file of the expected name.
pkgdir="$source_dir/build-package"
KIV_JOBS=6 "$source_dir/tools/package.sh" "$pkgdir" >"$WORK/package.log" 2>&1 ||
  fail "tools/package.sh failed: $(tail -n 40 "$WORK/package.log")"
deb="$pkgdir/kiv_${KIV_VERSION}_$(dpkg --print-architecture).deb"
[[ "$(tail -n1 "$WORK/package.log")" == "$deb" ]] || fail "tools/package.sh made '$(tail -n1 "$WORK/package.log")', expected $deb"

# The control fields: section games, dependencies read off the program's libraries.
field() { dpkg-deb -f "$deb" "$1"; }
[[ "$(field Package) $(field Version) $(field Section)" == "kiv $KIV_VERSION games" ]] ||
  fail "control: package '$(field Package)' version '$(field Version)' section '$(field Section)'"
for lib in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libfontconfig1 libinih1 libstdc++6 libc6; do
  field Depends | grep -q "\b$lib\b" || fail "Depends has no $lib: $(field Depends)"
done
[[ -n "$(field Description | sed -n 2p)" ]] || fail "the description has no long text"
# The Dear ImGui linked in is named by its source package and version, as this build had it.
imgui=$(dpkg-query -W -f='${source:Package} (= ${source:Version})' libimgui-dev)
[[ "$(field Built-Using)" == "$imgui" ]] || fail "Built-Using is '$(field Built-Using)', expected '$imgui'"

# What is inside: everything under /usr, each piece where Debian keeps it.
dpkg-deb -c "$deb" >"$WORK/contents"
awk '$6 != "./" { print $6 }' "$WORK/contents" | grep -v '^\./usr/' >"$WORK/outside" || true
[[ ! -s "$WORK/outside" ]] || fail "files outside /usr: $(cat "$WORK/outside")"
for f in usr/games/kiv usr/lib/games/kiv/kiv usr/share/man/man6/kiv.6.gz \
         usr/share/applications/$KIV_APP_ID.desktop usr/share/metainfo/$KIV_APP_ID.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/kiv.svg usr/share/doc/kiv/copyright usr/share/doc/kiv/changelog.gz \
         usr/share/games/kiv/Bitmaps/{Background,Ball,Brick,Paddle}.bmp \
         usr/share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/kiv.png; do
  awk -v f="./$f" '$6 == f { found = 1 } END { exit !found }' "$WORK/contents" || fail "the package has no /$f"
done
grep -q ' \./usr/lib/games/kiv/Bitmaps -> \.\./\.\./\.\./share/games/kiv/Bitmaps$' "$WORK/contents" ||
  fail "no relative link from the program's folder to its bitmaps"

# lintian: no error and no warning; its notes and pedantic remarks are shown.
lintian -I --pedantic --fail-on error,warning "$deb" >"$WORK/lintian.log" 2>&1 ||
  fail "lintian: $(cat "$WORK/lintian.log")"
echo "--- lintian:"; grep -v 'running with root privileges' "$WORK/lintian.log" || echo "(nothing)"

# The packaged tree: metadata, desktop entry and icons agree; the manual page renders cleanly.
tree="$WORK/tree"
dpkg-deb -x "$deb" "$tree"
appstreamcli validate-tree --no-net "$tree" >"$WORK/tree.log" 2>&1 || fail "appstreamcli validate-tree: $(cat "$WORK/tree.log")"
# The licence: MIT for the game and for the Dear ImGui in it, in the copyright file and the metadata.
copyright="$tree/usr/share/doc/kiv/copyright"
head -n1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in Debian's machine-readable format"
[[ "$(awk '/^Files: /{f=$2} /^License: /{if (f) print f, $2; f=""}' "$copyright" | tr '\n' ' ')" == "* MIT imgui/* MIT " ]] ||
  fail "the copyright file's paragraphs are not MIT for the game and for Dear ImGui: $(grep -E '^(Files|License):' "$copyright")"
grep -q '^Copyright: .*Omar Cornut' "$copyright" || fail "the copyright file does not carry Dear ImGui's notice"
grep -q '<project_license>MIT</project_license>' "$tree/usr/share/metainfo/$KIV_APP_ID.metainfo.xml" ||
  fail "the metadata's project licence is not MIT"
man_warnings=$(MANWIDTH=80 man --warnings -l "$tree/usr/share/man/man6/kiv.6.gz" 2>&1 >/dev/null) || true
[[ -z "$man_warnings" ]] || fail "man --warnings on the packaged page: $man_warnings"

# No kiv was installed: a stand-in of another version, installed from this package, is the
# player's, packed up as the player's would be.
if [[ -z "$earlier_deb" ]]; then
  stand_in="$WORK/stand-in"
  dpkg-deb -R "$deb" "$stand_in"
  sed -i "s/^Version: .*/Version: ${KIV_VERSION}~earlier1/" "$stand_in/DEBIAN/control"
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
pass "kiv_${KIV_VERSION} built, lintian-clean, installed ($(wc -l <"$WORK/files") paths), played, purged; folders other packages share and kept: ${#kept[@]}; $back"
