#!/usr/bin/env bash
# A message naming a folder in Polish, Greek and Cyrillic shows the path as written: the box
# draws its letters, not the '?' of a font without them. The same message with a '?' in place
# of each of those letters (the rest of the path alike) must look different.
. "$(dirname "$0")/lib.sh"
e2e_setup

start_x 1024x768
xdotool mousemove 2 2
written="Zażółć-Ελληνικά-Кириллица"
# Each letter beyond Latin-1 as '?': ż ł ć, the eight Greek and the nine Cyrillic ones (ó is Latin-1).
fallback="Za?ó??-????????-?????????"
write_settings 0 0 0 0 1

# box_of NAME PICTURE: the message box of a game copy in $WORK/NAME without its ball, kept as
# $WORK/PICTURE.png (ImageMagick would take a '?' in a file name for a pattern).
box_of() {
  local dir="$WORK/$1" setup confirm box
  start_kiv "$dir/kiv"
  setup=$(find_window "Enumeration") || fail "$1: the setup window did not open"
  click_control "$setup" "$PLAY_BUTTON"
  confirm=$(find_window "Confirm Setup Configuration") || fail "$1: Play ! did not open the confirmation window"
  wait_settled "$confirm" "the confirmation window"
  press_key "$confirm" Return
  # shellcheck disable=SC2016 # expanded by the sh that wait_until runs, each time it asks
  wait_until 15 sh -c '[ -n "$(xwininfo -root -tree | grep "\"kiv\": (")" ]' || fail "$1: no message box appeared"
  box=$(message_box)
  wait_settled "$box" "$1: the message box"
  grab "$box" "$WORK/$2.png" || fail "$1: no picture of the box"
  cp "$WORK/$2.png" "$ARTIFACTS/$CASE-$2.png"
  grep -qF "$dir/Bitmaps/Ball.bmp" "$WORK/stderr" || fail "$1: standard error does not name $dir/Bitmaps/Ball.bmp"
  dismiss_box "$box"
  wait_exit 10
}

game_copy_with_ball "$WORK/$written"
rm "$WORK/$written/Bitmaps/Ball.bmp"
box_of "$written" written
mv "$WORK/$written" "$WORK/$fallback"
box_of "$fallback" fallback
read -r w1 h1 < <(identify -format '%w %h\n' "$WORK/written.png")
read -r w2 h2 < <(identify -format '%w %h\n' "$WORK/fallback.png")
echo "box ${w1}x${h1} for the written path, ${w2}x${h2} with '?' in place of its letters"
if [[ "${w1}x${h1}" == "${w2}x${h2}" ]] && same_image "$WORK/written.png" "$WORK/fallback.png"; then
  fail "the box shows '?' for the letters of $written"
fi
pass "the box draws $written as written (${w1}x${h1}), not as $fallback (${w2}x${h2})"
