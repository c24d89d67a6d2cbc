#!/usr/bin/env bash
# The two renderers draw the same game: a frame of a windowed game on the hardware device (GL)
# and the same frame on the reference device (our quad rasteriser) differ by a few levels per
# channel at most. The wall's colours come from the program's fixed random sequence, so both runs
# start on the same wall; the frame is taken with the ball waiting on the paddle.
. "$(dirname "$0")/lib.sh"
e2e_setup

# No window manager: the 800x600 game fills the 800x600 screen pixel for pixel (in a frame it
# would open scaled to fit, and the frames compared here are the renderers' own).
start_x 800x600

# paddle_under_pointer WINDOW FILE: a picture of the game in FILE shows the paddle at x 300.
paddle_under_pointer() {
  grab "$1" "$2" || return 1
  local span
  span=$(paddle_span "$2" $((SCREEN_H - 32)) $((SCREEN_H - 24)))
  [[ -n "$span" && "${span%% *}" -ge 296 && "${span%% *}" -le 304 ]]
}

# frame_on RENDERER FILE: starts a game on renderer 0 (hardware) or 1 (reference), puts the
# paddle under the pointer and keeps a picture of the game window in FILE.
frame_on() {
  write_settings 1 0 "$1" 0 1
  start_kiv
  local setup game
  setup=$(find_window "Enumeration") || fail "the setup window did not open"
  wait_settled "$setup" "the setup window"
  xdotool key --window "$setup" Return
  game=$(find_window "Frames Per Second: [0-9]+") || fail "Play ! did not start a game on renderer $1"
  xdotool mousemove --window "$game" 300 300
  wait_until 30 paddle_under_pointer "$game" "$2" || fail "the paddle did not come to the pointer on renderer $1"
  # A few more frames with everything in place, then the picture both runs compare.
  sleep 0.3
  grab "$game" "$2" || fail "no picture of the game on renderer $1"
  press_escape "$game"
  expect_exit 10 0
  # The server may still count the keys sent to this run as held, and SDL reports held keys to
  # the next run's window when it gains focus.
  xdotool keyup Return keyup Escape
}

frame_on 0 "$WORK/hardware.png"
frame_on 1 "$WORK/reference.png"
cp "$WORK/hardware.png" "$ARTIFACTS/$CASE-hardware.png"
cp "$WORK/reference.png" "$ARTIFACTS/$CASE-reference.png"

[[ "$(identify -format '%wx%h' "$WORK/hardware.png")" == "$(identify -format '%wx%h' "$WORK/reference.png")" ]] ||
  fail "the two frames differ in size"

# Each pixel of the reference frame against the hardware frame, channel by channel, within 4
# levels: the renderers blend antialiased text and round interpolated colours each their own way.
# The frame counter's line (y 32 to 59) shows each run's own rate and is left out. A brick's 32
# texel rows are drawn on 16 pixel rows, so every pixel centre of a brick lies exactly on the edge
# between two texel rows: either is right, and Mesa's rasteriser takes the one above the edge on
# some rows where we take the one below. Pixels whose two texels differ are left out too; the
# brick bitmap says which they are.
brick="$(dirname "$KIV_BIN")/Bitmaps/Brick.bmp"
[[ "$(identify -format '%wx%h' "$brick")" == 32x32 ]] || fail "expected a 32x32 brick bitmap at $brick"
read -r bad ties worst differ < <(
  { convert "$brick" -depth 8 txt:-; echo END; convert "$WORK/hardware.png" -depth 8 txt:-; echo END
    convert "$WORK/reference.png" -depth 8 txt:-; } |
    awk -F'[,:() ]+' '
      function apart(a, b,   m, i, t) { m = 0; for (i = 1; i <= 3; i++) { t = a[i] - b[i]; if (t < 0) t = -t; if (t > m) m = t }; return m }
      $0 == "END" { part++; next }
      /^#/ { next }
      part == 0 { B[$1, $2] = $3 " " $4 " " $5; next }
      part == 1 { H[$1, $2] = $3 " " $4 " " $5; next }
      {
        x = $1; y = $2
        if (y >= 32 && y < 60 && x < 140) next
        # At this size five rows of 22 bricks lie at y 16, 34, 52, 70 and 88; the first row starts
        # at x 34, the others at x 32, a brick every 34 pixels.
        x0 = y < 34 ? 34 : 32; c = x - x0; v = y - 16
        if (v >= 0 && v < 90 && v % 18 < 16 && c >= 0 && c < 22 * 34 && c % 34 < 32) {
          split(B[c % 34, 2 * (v % 18)], t0, " "); split(B[c % 34, 2 * (v % 18) + 1], t1, " ")
          if (apart(t0, t1) > 3) { ties++; next }
        }
        split(H[x, y], h, " "); r[1] = $3; r[2] = $4; r[3] = $5
        m = apart(h, r); if (m > worst) worst = m; if (m > 0) differ++
        if (m > 4) bad++
      }
      END { print bad + 0, ties + 0, worst + 0, differ + 0 }')
# Two runs on one renderer would draw the same pixels.
(( differ > 0 )) || fail "the two frames are identical: the runs did not use two renderers"
(( bad == 0 )) || fail "$bad pixels of the reference frame differ from the hardware frame by more than 4 levels (at most $worst)"
pass "the hardware and reference renderers draw the same frame within $worst levels per channel ($ties brick pixels at texel-row ties left out)"
