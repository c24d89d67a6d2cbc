#!/usr/bin/env bash
# A player's first run: setup, confirmation, a windowed game steered by the mouse, Escape, and the
# five choices saved.
. "$(dirname "$0")/lib.sh"
e2e_setup

# Not the game window's design size, so the window must really be sized to the mode. Under Xvfb
# the screen's one mode is the only mode listed.
start_x 800x600
start_kiv

setup=$(find_window "Enumeration") || fail "the setup window did not open"
read -r sx sy sw sh <<<"$(geometry "$setup")"
# Centred on the screen (to within a pixel of rounding).
(( sw == 381 && sh == 354 )) || fail "setup window is ${sw}x${sh}, expected 381x354"
(( (sx - (SCREEN_W - sw) / 2) ** 2 <= 1 && (sy - (SCREEN_H - sh) / 2) ** 2 <= 1 )) ||
  fail "setup window at $sx,$sy is not centred"
screenshot setup-window "$setup" >/dev/null

choose_windowed "$setup"
click_control "$setup" "$PLAY_BUTTON"
confirm=$(find_window "Confirm Setup Configuration") || fail "Play ! did not open the confirmation window"
wait_settled "$confirm" "the confirmation window"
screenshot confirmation-window "$confirm" >/dev/null
[[ ! -f "$SETTINGS" ]] || fail "settings were written before Ok"

xdotool key --window "$confirm" Return
game=$(find_window "Frames Per Second: [0-9]+") || fail "Ok did not start a windowed game"
wait_until 10 window_gone "$confirm" || fail "the confirmation window stayed on screen"
window_gone "$setup" || fail "the setup window stayed on screen"
read -r _ _ gw gh <<<"$(geometry "$game")"
(( gw == SCREEN_W && gh == SCREEN_H )) || fail "game window client is ${gw}x${gh}, expected the mode ${SCREEN_W}x${SCREEN_H}"

# The caption shows the frames of the last second; Xvfb paces presenting at about 60 a second,
# so more than 90 means the game is not paced. How many fewer a busy machine allows is for the
# benchmarks (and the 50 Hz case, which runs alone) to measure: here the game only has to count.
sleep 1.5 # a pause: the caption counts a whole second's frames
caption=$(xdotool getwindowname "$game")
fps=${caption#Frames Per Second: }
[[ "$caption" =~ ^Frames\ Per\ Second:\ [0-9]+$ ]] || fail "caption is '$caption'"
(( fps >= 1 && fps <= 90 )) || fail "caption shows $fps frames a second, expected 1..90"

# The paddle's left edge follows the pointer; its top is 32 pixels above the bottom.
paddle_rows() { paddle_span "$1" $((SCREEN_H - 32)) $((SCREEN_H - 24)); }
paddle_at() { # paddle_at X: moves the pointer and waits for the paddle to be drawn there
  xdotool mousemove --window "$game" "$1" $((SCREEN_H / 2))
  wait_until 30 paddle_is_at "$1"
}
paddle_is_at() {
  grab "$game" "$WORK/frame.png" || return 1
  local span
  span=$(paddle_rows "$WORK/frame.png")
  [[ -n "$span" ]] || return 1
  read -r PADDLE_MIN PADDLE_MAX <<<"$span"
  (( PADDLE_MIN >= $1 - 4 && PADDLE_MIN <= $1 + 4 ))
}
paddle_at 150 || fail "the paddle did not follow the pointer to x=150 (last seen at ${PADDLE_MIN:-nowhere})"
left_max=$PADDLE_MAX
paddle_at 520 || fail "the paddle did not follow the pointer to x=520 (last seen at ${PADDLE_MIN:-nowhere})"
(( PADDLE_MAX - PADDLE_MIN >= 40 && PADDLE_MAX - PADDLE_MIN <= 70 )) ||
  fail "paddle is $((PADDLE_MAX - PADDLE_MIN)) pixels wide"
(( left_max < PADDLE_MIN )) || fail "the paddle did not move away from x=150"
screenshot game-frame "$game" >/dev/null

# A click launches the ball from the paddle; it flies up into the wall and a brick scores.
score_box="220x24+0+96"
grab "$game" "$WORK/score-before.png" "$score_box"
sleep 0.5 # a pause: what must not happen (a score before the launch) has time to
grab "$game" "$WORK/score-still.png" "$score_box"
same_image "$WORK/score-before.png" "$WORK/score-still.png" || fail "the score line changed before the launch"
xdotool click 1
score_changed() {
  grab "$game" "$WORK/score-now.png" "$score_box" && ! same_image "$WORK/score-before.png" "$WORK/score-now.png"
}
t0=$(now_ms)
wait_until 30 score_changed || fail "the score did not change within 30 s of the launch"
echo "score changed $(elapsed_ms "$t0") ms after the launch"
screenshot game-after-hit "$game" >/dev/null

# Escape ends the game and the program (how soon is for the benchmarks).
press_escape "$game"
expect_exit 5 0
expect_settings 0 0 0 0 1
pass "setup, confirmation, windowed ${gw}x${gh} game at $fps FPS, paddle, launch and score, Escape ends it, settings saved"
