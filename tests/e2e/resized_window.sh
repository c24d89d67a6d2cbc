#!/usr/bin/env bash
# A windowed game made smaller shows the whole playfield scaled into its client area, on both
# renderers: the frame is the 800x600 frame shrunk, not its top-left corner, and the paddle still
# follows the pointer's client X as it was (the playfield keeps its own size).
. "$(dirname "$0")/lib.sh"

# Under Xvfb the screen's one mode is the only one listed: the game plays at 800x600.
start_x 800x600 --wm
small_w=500 small_h=400

# resized_on RENDERER: a windowed 800x600 game on renderer 0 (hardware) or 1 (reference), a
# picture of it at full size, then made smaller and a picture of that.
resized_on() {
  local renderer=$1 setup game full small
  write_settings 1 0 "$renderer" 0 1
  start_kiv
  setup=$(find_window "Enumeration") || fail "the setup window did not open"
  sleep 0.3
  xdotool key --window "$setup" Return
  game=$(find_window "Frames Per Second: [0-9]+") || fail "no windowed game on renderer $renderer"
  read -r _ _ full_w full_h <<<"$(geometry "$game")"
  xdotool mousemove --window "$game" 400 300
  sleep 0.5
  full="$WORK/full-$renderer.png"
  grab "$game" "$full" || fail "no picture of the game"
  xdotool windowsize "$game" "$small_w" "$small_h"
  wait_until 5 sh -c "[ \"\$(xwininfo -id $game | awk '/^ *Width:/{w=\$2} /^ *Height:/{h=\$2} END{print w\"x\"h}')\" = ${small_w}x${small_h} ]" ||
    fail "the window did not take ${small_w}x${small_h}: $(geometry "$game")"
  # The pointer at the same client X: the paddle is drawn at that X in playfield pixels, scaled.
  xdotool mousemove --window "$game" 200 200
  sleep 0.5
  small="$WORK/small-$renderer.png"
  grab "$game" "$small" || fail "no picture of the smaller game"
  cp "$full" "$ARTIFACTS/$CASE-full-$renderer.png"
  cp "$small" "$ARTIFACTS/$CASE-small-$renderer.png"
  press_escape "$game"
  expect_exit 10 0
  xdotool keyup Return keyup Escape

  # The paddle: its top row is 32 playfield pixels above the bottom, its left end under X 200.
  local y0 y1 span left
  y0=$(( (full_h - 31) * small_h / full_h )) y1=$(( (full_h - 25) * small_h / full_h ))
  span=$(paddle_span "$small" "$y0" "$y1")
  [[ -n "$span" ]] || fail "renderer $renderer: no paddle in rows $y0..$y1 of the smaller window"
  left=${span%% *}
  want=$(( 200 * small_w / full_w ))
  (( left >= want - 3 && left <= want + 3 )) ||
    fail "renderer $renderer: the paddle's left end is at $left, expected $want (client X 200 scaled)"

  # The whole frame: the full frame shrunk to the window is the same picture, the ball and the
  # paddle aside (they moved with the pointer). A cut-off frame would differ over most of it.
  local above="${small_w}x$((y0 - 16))+0+0" rmse
  convert "$full" -resize "${small_w}x${small_h}!" -crop "$above" +repage "$WORK/expected.png"
  convert "$small" -crop "$above" +repage "$WORK/got.png"
  rmse=$(compare -metric RMSE "$WORK/expected.png" "$WORK/got.png" null: 2>&1 | sed -n 's/.*(\([0-9.e-]*\))$/\1/p' || true)
  [[ -n "$rmse" ]] || fail "renderer $renderer: the pictures could not be compared"
  echo "renderer $renderer: ${full_w}x${full_h} shrunk to ${small_w}x${small_h}: paddle at $left (want $want), RMSE $rmse"
  awk -v e="$rmse" 'BEGIN { exit !(e + 0 < 0.06) }' ||
    fail "renderer $renderer: the smaller window does not show the whole frame scaled (RMSE $rmse)"
}

resized_on 0
resized_on 1
pass "a windowed game made ${small_w}x${small_h} shows the whole playfield scaled on both renderers, paddle under the scaled pointer"
