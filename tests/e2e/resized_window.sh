#!/usr/bin/env bash
# A windowed game as large as the screen opens as large as fits in its frame, and made smaller it
# shows the whole playfield scaled into its client area, on both renderers: the frame is the
# 800x600 frame shrunk, not its top-left corner, and it is played as it is seen: the paddle's left
# end comes under the pointer, and at half size the pointer near the client's right edge takes the
# paddle to the field's right edge.
. "$(dirname "$0")/lib.sh"
e2e_setup

# Under Xvfb the screen's one mode is the only one listed: the game plays at 800x600.
start_x 800x600 --wm
small_w=500 small_h=400

# size_window ID W H: the client area becomes W x H.
size_window() {
  xdotool windowsize "$1" "$2" "$3"
  wait_until 30 sh -c "[ \"\$(xwininfo -id $1 | awk '/^ *Width:/{w=\$2} /^ *Height:/{h=\$2} END{print w\"x\"h}')\" = ${2}x${3} ]" ||
    fail "the window did not take ${2}x${3}: $(geometry "$1")"
}

# paddle_rows H: "Y0 Y1", the rows of a window H high in which the 600-row playfield's paddle shows.
paddle_rows() { echo $(( (600 - 31) * $1 / 600 )) $(( (600 - 25) * $1 / 600 )); }

# span_with_pointer_at ID X H FILE: "MINX MAXX" of the paddle in a picture (kept in FILE) of the
# window, H high, once the pointer has been at client X for a while; nothing when none shows.
span_with_pointer_at() {
  xdotool mousemove --window "$1" "$2" 100
  sleep 0.5
  grab "$1" "$4" || fail "no picture of the game"
  local rows
  read -ra rows <<<"$(paddle_rows "$3")"
  paddle_span "$4" "${rows[@]}"
}

# resized_on RENDERER: a windowed 800x600 game on renderer 0 (hardware) or 1 (reference), a
# picture of it at full size, then made smaller and a picture of that.
resized_on() {
  local renderer=$1 setup game full small
  write_settings 1 0 "$renderer" 0 1
  start_kiv
  setup=$(find_window "Enumeration") || fail "the setup window did not open"
  wait_settled "$setup" "the setup window"
  xdotool key --window "$setup" Return
  game=$(find_window "Frames Per Second: [0-9]+") || fail "no windowed game on renderer $renderer"
  # As large as the screen, it would reach below it in openbox's frame: it opens as large as fits
  # at the mode's 4:3, framed window and all on screen, and plays as seen there.
  local gx gy fl fr ft fb fitted
  read -r gx gy full_w full_h <<<"$(geometry "$game")"
  read -r fl fr ft fb <<<"$(xprop -id "$game" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
  echo "renderer $renderer: the ${SCREEN_W}x${SCREEN_H} game opens at ${full_w}x${full_h} at $gx,$gy" \
    "in a frame of $fl $fr $ft $fb"
  (( gx - fl >= 0 && gy - ft >= 0 && gx + full_w + fr <= SCREEN_W && gy + full_h + fb <= SCREEN_H )) ||
    fail "renderer $renderer: the framed ${full_w}x${full_h} game at $gx,$gy (frame $fl $fr $ft $fb)" \
      "is not all on the ${SCREEN_W}x${SCREEN_H} screen"
  (( full_w * 3 - full_h * 4 <= 4 && full_h * 4 - full_w * 3 <= 4 && full_h >= SCREEN_H - 40 )) ||
    fail "renderer $renderer: the game opens at ${full_w}x${full_h}, not the largest 4:3 that fits"
  fitted=$(span_with_pointer_at "$game" 200 "$full_h" "$WORK/fitted-$renderer.png")
  cp "$WORK/fitted-$renderer.png" "$ARTIFACTS/"
  [[ -n "$fitted" ]] || fail "renderer $renderer: no paddle in the fitted window"
  (( ${fitted%% *} >= 197 && ${fitted%% *} <= 203 )) ||
    fail "renderer $renderer: in the fitted window the paddle spans $fitted, not from the pointer at 200"
  xdotool mousemove --window "$game" 400 300
  sleep 0.5
  full="$WORK/full-$renderer.png"
  grab "$game" "$full" || fail "no picture of the game"
  size_window "$game" "$small_w" "$small_h"
  # The pointer at client X 200: the paddle is drawn there, its playfield X being 200 scaled up.
  xdotool mousemove --window "$game" 200 200
  sleep 0.5
  small="$WORK/small-$renderer.png"
  grab "$game" "$small" || fail "no picture of the smaller game"
  cp "$full" "$ARTIFACTS/$CASE-full-$renderer.png"
  cp "$small" "$ARTIFACTS/$CASE-small-$renderer.png"

  # Half size: client X 368 is playfield X 736, where a 64-wide paddle ends at the field's right
  # edge; at the client's last column, X 399, the paddle starts past the field's last visible pixels.
  local half_w=400 half_h=300 near edge
  size_window "$game" "$half_w" "$half_h"
  near=$(span_with_pointer_at "$game" 368 "$half_h" "$WORK/half-near-$renderer.png")
  edge=$(span_with_pointer_at "$game" $((half_w - 1)) "$half_h" "$WORK/half-edge-$renderer.png")
  cp "$WORK/half-near-$renderer.png" "$WORK/half-edge-$renderer.png" "$ARTIFACTS/"
  press_escape "$game"
  expect_exit 10 0
  xdotool keyup Return keyup Escape
  echo "renderer $renderer: ${half_w}x${half_h}: pointer at 368 -> paddle ${near:-none}; at $((half_w - 1)) -> ${edge:-none}"
  [[ -n "$near" ]] || fail "renderer $renderer: no paddle in the half-size window with the pointer at 368"
  (( ${near%% *} >= 365 && ${near%% *} <= 371 && ${near##* } >= half_w - 4 )) ||
    fail "renderer $renderer: with the pointer at 368 of $half_w the paddle spans $near, not 368 to the right edge"
  [[ -z "$edge" || ${edge%% *} -ge $((half_w - 4)) ]] ||
    fail "renderer $renderer: with the pointer at the right edge the paddle spans $edge, not the field's right end"

  # The paddle: its top row is 32 playfield pixels above the bottom, its left end under X 200.
  local y0 y1 span left want=200
  read -r y0 y1 <<<"$(paddle_rows "$small_h")"
  span=$(paddle_span "$small" "$y0" "$y1")
  [[ -n "$span" ]] || fail "renderer $renderer: no paddle in rows $y0..$y1 of the smaller window"
  left=${span%% *}
  (( left >= want - 3 && left <= want + 3 )) ||
    fail "renderer $renderer: the paddle's left end is at $left, expected $want (under the pointer)"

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
pass "a windowed game made ${small_w}x${small_h} shows the whole playfield scaled on both renderers, the paddle under the pointer; at half size the client's right edge is the field's"
