#!/usr/bin/env bash
# The Debian package as a player gets it: built by tools/package.sh, clean under lintian,
# installed with apt-get; the installed game answers --version and plays, its desktop entry and
# AppStream metadata validate, and purging the package removes every file it installed.
# The package is always built from a release build of its own (build-package/ of this checkout),
# so the sanitized build's run of this case checks the same package as the normal build's.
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
# A case that fails half-way leaves no package behind.
purge_on_exit() {
  if installed; then "${apt[@]}" purge kiv >/dev/null 2>&1 || true; fi
  cleanup
}
trap purge_on_exit EXIT
if dpkg-query -W kiv >/dev/null 2>&1; then
  echo "note: a package kiv was installed before this case; purging it first"
  "${apt[@]}" purge kiv >"$WORK/purge-before.log" 2>&1 || fail "could not purge the earlier kiv: $(cat "$WORK/purge-before.log")"
fi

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

# What is inside: everything under /usr, each piece where Debian keeps it.
dpkg-deb -c "$deb" >"$WORK/contents"
awk '{ print $6 }' "$WORK/contents" | grep -v '^\./usr/' >"$WORK/outside" || true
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
man_warnings=$(MANWIDTH=80 man --warnings -l "$tree/usr/share/man/man6/kiv.6.gz" 2>&1 >/dev/null) || true
[[ -z "$man_warnings" ]] || fail "man --warnings on the packaged page: $man_warnings"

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
installed_game_plays "installed game"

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
pass "kiv_${KIV_VERSION} built, lintian-clean, installed ($(wc -l <"$WORK/files") paths), played, purged; folders other packages share and kept: ${#kept[@]}"
