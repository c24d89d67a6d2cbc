#!/usr/bin/env bash
# The installed game: its files where a desktop expects them, a launcher that starts it from any
# folder, a valid desktop entry that runs it by its full path and names its windows' class, and a
# game that finds its bitmaps in the installed folder; then the uninstall target removes every
# file the install put there.
. "$(dirname "$0")/lib.sh"
e2e_setup
: "${KIV_BUILD_DIR:?KIV_BUILD_DIR must name the build folder}"

# A staged install (DESTDIR) writes a launcher and a menu entry for the final place, not the
# staging folder. First, as the install's list of files is the last install's.
DESTDIR="$WORK/stage" cmake --install "$KIV_BUILD_DIR" --prefix /opt/kiv-e2e >/dev/null 2>&1 ||
  fail "staged install failed"
grep -q '"/opt/kiv-e2e/lib/kiv/kiv"' "$WORK/stage/opt/kiv-e2e/bin/kiv" ||
  fail "the staged launcher does not start /opt/kiv-e2e/lib/kiv/kiv: $(cat "$WORK/stage/opt/kiv-e2e/bin/kiv")"
grep -qx 'Exec=/opt/kiv-e2e/bin/kiv' "$WORK/stage/opt/kiv-e2e/share/applications/$KIV_APP_ID.desktop" ||
  fail "the staged menu entry does not run /opt/kiv-e2e/bin/kiv"

prefix="$WORK/prefix"
cmake --install "$KIV_BUILD_DIR" --prefix "$prefix" >"$WORK/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$WORK/install.log")"

for f in bin/kiv lib/kiv/kiv; do
  [[ -f "$prefix/$f" && -x "$prefix/$f" ]] || fail "$f is not an installed program"
done
for b in Background Ball Brick Paddle; do
  [[ -s "$prefix/lib/kiv/Bitmaps/$b.bmp" ]] || fail "lib/kiv/Bitmaps/$b.bmp is not installed"
done
desktop="$prefix/share/applications/$KIV_APP_ID.desktop"
icon="$prefix/share/icons/hicolor/scalable/apps/kiv.svg"
[[ -f "$desktop" ]] || fail "no desktop entry at share/applications/$KIV_APP_ID.desktop"
[[ -f "$icon" ]] || fail "no icon at share/icons/hicolor/scalable/apps/kiv.svg"
desktop-file-validate "$desktop" >"$WORK/validate.log" 2>&1 || fail "desktop-file-validate: $(cat "$WORK/validate.log")"
# The entry starts the installed launcher by its full path (a fresh account may not have the
# prefix's bin/ on its PATH), names the installed icon and the class of the game's windows.
grep -qx "Exec=$prefix/bin/kiv" "$desktop" || fail "the desktop entry does not run $prefix/bin/kiv: $(grep '^Exec=' "$desktop")"
grep -qx 'StartupWMClass=kiv' "$desktop" || fail "the desktop entry names no StartupWMClass=kiv"
grep -qx 'Icon=kiv' "$desktop" || fail "the desktop entry does not name the icon 'kiv'"
head -c 200 "$icon" | grep '<svg' >/dev/null || fail "the icon is not an SVG file"
convert "$icon" "$WORK/icon.png" 2>"$WORK/icon.log" || fail "the icon does not render: $(cat "$WORK/icon.log")"
[[ "$(identify -format '%wx%h' "$WORK/icon.png")" == 64x64 ]] || fail "the icon does not render at its 64x64 size"
for size in 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/kiv.png"
  [[ "$(identify -format '%m %wx%h' "$png" 2>/dev/null)" == "PNG ${size}x${size}" ]] ||
    fail "no ${size}x${size} PNG icon at share/icons/hicolor/${size}x${size}/apps/kiv.png"
done
# The AppStream metadata names the installed desktop entry and passes the validator, offline.
[[ -f "$prefix/share/metainfo/$KIV_APP_ID.metainfo.xml" ]] || fail "no metainfo at share/metainfo/$KIV_APP_ID.metainfo.xml"
appstreamcli validate-tree --no-net "$prefix" >"$WORK/appstream.log" 2>&1 ||
  fail "appstreamcli validate-tree: $(cat "$WORK/appstream.log")"
# man finds the page in the installed tree.
[[ "$(MANPATH="$prefix/share/man" man -w 6 kiv 2>/dev/null)" == "$prefix/share/man/man6/kiv.6.gz" ]] ||
  fail "man does not find kiv(6) under share/man"
[[ "$("$prefix/bin/kiv" --version)" == "Kiv Wallsmash $KIV_VERSION" ]] || fail "the installed launcher does not answer --version"

# The launcher as the desktop runs it: by name on the path, from another folder.
start_x 1024x768
export PATH="$prefix/bin:$PATH"
# The launcher opens the setup window; a game from the installed copy finds its bitmaps in lib/kiv/Bitmaps.
installed_game_plays "installed launcher" "$desktop"

# Uninstall: no file and no link is left under the prefix, and none of the game's own folders;
# the folders desktops share (share/applications, the icon theme's) stay.
find "$prefix" ! -type d | LC_ALL=C sort >"$WORK/installed-files"
cmake --build "$KIV_BUILD_DIR" --target uninstall >"$WORK/uninstall.log" 2>&1 ||
  fail "the uninstall target failed: $(cat "$WORK/uninstall.log")"
left=$(find "$prefix" ! -type d)
[[ -z "$left" ]] || fail "the uninstall left: $left"
own=$(find "$prefix" -type d \( -name kiv -o -path '*/kiv/Bitmaps' \))
[[ -z "$own" ]] || fail "the uninstall left the game's folders: $own"
pass "installed under lib/kiv ($(wc -l <"$WORK/installed-files") files and links) with a launcher, a valid desktop entry, icons, metadata and a manual page; setup opens and closes; a game runs; uninstalled, nothing left"
