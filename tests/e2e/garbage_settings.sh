#!/usr/bin/env bash
# A settings file full of garbage: the setup window opens on its defaults, and confirming saves
# clean values over it.
. "$(dirname "$0")/lib.sh"
e2e_setup

# Fixed pseudo-random bytes (NULs, high bytes, stray brackets and '=' among them), then values of
# the right keys in the right sections that do not fit: not numbers, out of range, out of the lists.
mkdir -p "$(dirname "$SETTINGS")"
garbage() { # garbage SEED COUNT: COUNT fixed pseudo-random bytes
  # shellcheck disable=SC2059
  printf "$(awk -v seed="$1" -v n="$2" 'BEGIN { srand(seed); for (i = 0; i < n; i++) printf "\\%03o", int(rand() * 256) }')"
}
{
  garbage 7 1536
  printf '\n[check]\ncheck1=banana\n[cmbBox]\nadapters=-7\nrenderer=7\nres=99999\nscreen=2\n'
  printf '[cmbBox\nres==3\n=\n[check]\ncheck1=1x\ncheck1=99999999999999999999\n'
  garbage 11 512
} >"$SETTINGS"

start_x 1024x768
# The pointer away from the windows, so that no control is drawn highlighted.
xdotool mousemove 2 2

# What the setup window shows with no settings at all, for comparing.
mv "$SETTINGS" "$WORK/garbage.ini"
start_kiv
setup=$(find_window "Enumeration") || fail "the setup window did not open"
wait_settled "$setup" "the setup window"
grab "$setup" "$WORK/defaults.png"
click_control "$setup" "$QUIT_BUTTON"
expect_exit 5 0
xdotool mousemove 2 2

mv "$WORK/garbage.ini" "$SETTINGS"
start_kiv
setup=$(find_window "Enumeration") || fail "the setup window did not open over a garbage settings file"
wait_settled "$setup" "the setup window"
grab "$setup" "$WORK/garbage.png"
screenshot setup-window "$setup" >/dev/null
same_image "$WORK/defaults.png" "$WORK/garbage.png" ||
  fail "over garbage the setup window does not show the defaults (see $ARTIFACTS/$CASE-setup-window.png)"
choose_windowed "$setup"
click_control "$setup" "$PLAY_BUTTON"
# The garbage check1 reads as unticked: the confirmation window is shown.
confirm=$(find_window "Confirm Setup Configuration") || fail "Play ! did not open the confirmation window"
wait_settled "$confirm" "the confirmation window"
screenshot confirmation-window "$confirm" >/dev/null
xdotool key --window "$confirm" Return
game=$(find_window "Frames Per Second: [0-9]+") || fail "Ok did not start a windowed game"
expect_settings 0 0 0 0 1
grep -q 'banana\|99999' "$SETTINGS" && fail "garbage survived the save: $(cat -v "$SETTINGS")"
press_escape "$game"
expect_exit 5 0
pass "garbage settings read as the defaults; Ok saved 0 0 0 0 1"
