#!/usr/bin/env bash
# A GL driver that cannot load (LIBGL_DRIVERS_PATH pointing nowhere) makes the X server refuse the
# GL context with an X error, which ends whatever process asked. Only the hardware probe's child
# may meet it: the setup window lists the reference renderer alone, and a game on it plays.
. "$(dirname "$0")/lib.sh"
e2e_setup

start_x 800x600 --wm
# Renderer 1 is the reference renderer where both are listed; with the reference renderer alone,
# position 1 does not exist and the setup window reads it as position 0. Ok saves what it shows.
write_settings 1 0 1 0 1
export LIBGL_DRIVERS_PATH=/nonexistent
start_kiv
setup=$(find_window "Enumeration") || fail "the program did not reach the setup window with a broken GL driver"
wait_settled "$setup" "the setup window"
xdotool key --window "$setup" Return
game=$(find_window "Frames Per Second: [0-9]+") || fail "Play ! did not start a game"
expect_settings 1 0 0 0 1

xdotool mousemove --window "$game" 300 300
# The game as large as the screen opens scaled to fit openbox's frame.
read -r _ _ _ game_h <<<"$(geometry "$game")"
paddle_at_300() {
  grab "$game" "$WORK/frame.png" || return 1
  local span y0 y1
  read -r y0 y1 <<<"$(paddle_rows_scaled "$SCREEN_H" "$game_h")"
  span=$(paddle_span "$WORK/frame.png" "$y0" "$y1")
  [[ -n "$span" && "${span%% *}" -ge 296 && "${span%% *}" -le 304 ]]
}
wait_until 30 paddle_at_300 || fail "the paddle did not follow the pointer"
sleep 1.2 # a pause: the caption counts a whole second's frames
caption=$(xdotool getwindowname "$game")
fps=${caption#Frames Per Second: }
# It counts passes (how many a second a busy machine allows is the benchmarks' to measure).
[[ "$fps" =~ ^[0-9]+$ && fps -ge 1 && fps -le 90 ]] || fail "the game shows '$caption'"
screenshot frame "$game" >/dev/null
press_escape "$game"
expect_exit 10 0
pass "with a broken GL driver the reference renderer alone is listed and plays ($caption)"
