#!/usr/bin/env bash
# The README's way from a clean clone to the menu and back: the play command builds the game
# without the tests and starts it; right after it, `cmake --install build --prefix ~/.local`
# installs every file; `cmake --build build --target uninstall` removes every one of them again.
. "$(dirname "$0")/lib.sh"
e2e_setup
: "${KIV_VERSION:?KIV_VERSION must name the project version}"
: "${KIV_APP_ID:?KIV_APP_ID must name the AppStream id}"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

commit=$(git -C "$source_dir" rev-parse HEAD)
if [[ -n "$(git -C "$source_dir" status --porcelain --untracked-files=no)" ]]; then
  echo "note: the checkout has changes not committed; the clone plays commit $commit without them"
fi
clone="$WORK/kiv"
git clone -q --shared "$source_dir" "$clone" 2>"$WORK/clone.log" || fail "git clone failed: $(cat "$WORK/clone.log")"
git -C "$clone" checkout -q --detach "$commit"
export HOME="$WORK/home"
mkdir -p "$HOME"

# The play command: it builds (a release build of the whole game, on a busy machine a few
# minutes) and opens the setup window; Quit ends it.
start_x 1024x768
cd "$clone"
: >"$WORK/stderr"
tools/play.sh >"$WORK/play.log" 2>"$WORK/stderr" &
KIV_PID=$!
setup=$(find_window "Enumeration" 900) || fail "tools/play.sh did not open the setup window: $(tail -n 30 "$WORK/play.log")"
click_control "$setup" "$QUIT_BUTTON"
expect_exit 10 0
grep -q '^KIV_TESTS:BOOL=OFF$' build/CMakeCache.txt || fail "the play command's build has the tests on"
if grep -q '^GTest_DIR:PATH=/' build/CMakeCache.txt; then fail "the play command's build looked for GoogleTest"; fi
[[ ! -d build/tests ]] || fail "the play command's build has a tests folder"

# The home install, word for word as the README gives it.
cmake --install build --prefix ~/.local >"$WORK/install.log" 2>&1 || fail "cmake --install build --prefix ~/.local failed: $(tail -n 20 "$WORK/install.log")"
find ~/.local ! -type d -printf '%P\n' | LC_ALL=C sort >"$WORK/installed"
for f in bin/kiv lib/kiv/kiv lib/kiv/Bitmaps/{Background,Ball,Brick,Paddle}.bmp share/applications/$KIV_APP_ID.desktop \
         share/metainfo/$KIV_APP_ID.metainfo.xml share/man/man6/kiv.6.gz share/icons/hicolor/scalable/apps/kiv.svg \
         share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/kiv.png share/doc/kiv/copyright; do
  grep -qx "$f" "$WORK/installed" || fail "the home install has no ~/.local/$f; it has: $(tr '\n' ' ' <"$WORK/installed")"
done
# shellcheck disable=SC2088 # the message names the path as a player types it
[[ "$(~/.local/bin/kiv --version)" == "Kiv Wallsmash $KIV_VERSION" ]] || fail "~/.local/bin/kiv --version says '$(~/.local/bin/kiv --version)'"
grep -qx "Exec=$HOME/.local/bin/kiv" ~/.local/share/applications/"$KIV_APP_ID".desktop ||
  fail "the menu entry does not run $HOME/.local/bin/kiv: $(grep '^Exec=' ~/.local/share/applications/"$KIV_APP_ID".desktop)"

# And back: every file and link gone, the game's own folders too.
cmake --build build --target uninstall >"$WORK/uninstall.log" 2>&1 || fail "the uninstall target failed: $(tail -n 20 "$WORK/uninstall.log")"
left=$(find ~/.local ! -type d -printf '%P\n')
[[ -z "$left" ]] || fail "the uninstall left: $left"
own=$(find ~/.local -type d \( -name kiv -o -path '*/kiv/Bitmaps' \) -printf '%P\n')
[[ -z "$own" ]] || fail "the uninstall left the game's folders: $own"
echo "installed in ~/.local: $(tr '\n' ' ' <"$WORK/installed")"
echo "left in ~/.local after the uninstall, folders only: $(find ~/.local -mindepth 1 -type d -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')"
pass "tools/play.sh built without the tests and played; the home install put $(wc -l <"$WORK/installed") files and links in ~/.local, the uninstall removed them all"
