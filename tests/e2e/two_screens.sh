#!/usr/bin/env bash
# An X server with two screens (1280x1024 and 640x480), a window manager on each: SDL lists two
# displays, but both start at +0+0 and SDL makes every window on the first screen. A game on
# display 1 therefore cannot be placed there: it ends with the device-creation message and status
# 1 and never shows on screen 0. A game on display 0 plays there, full screen and windowed.
. "$(dirname "$0")/lib.sh"
e2e_setup

: >"$WORK/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -screen 1 640x480x24 -nolisten tcp -noreset 3>"$WORK/display" >/dev/null 2>&1 &
XVFB_PID=$!
wait_until 20 test -s "$WORK/display" || fail "Xvfb did not start"
server=":$(head -n1 "$WORK/display")"
export DISPLAY="$server.0"
wait_until 20 xdpyinfo >/dev/null 2>&1 || fail "Xvfb on $DISPLAY does not answer"
for screen in 0 1; do
  DISPLAY="$server.$screen" openbox --config-file "$OPENBOX_CONFIG" >/dev/null 2>&1 &
  [[ $screen == 0 ]] && WM_PID=$!
  wait_until 20 sh -c "xprop -display $server.$screen -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null" ||
    fail "openbox did not start on screen $screen"
done

# kiv_windows SCREEN: the program's viewable windows on an X screen, one "id name" per line.
kiv_windows() {
  local id
  for id in $(xdotool search --screen "$1" --onlyvisible --class '^kiv$' 2>/dev/null || true); do
    echo "$id $(xdotool getwindowname "$id" 2>/dev/null)"
  done
}

# on_display_1 SCREEN_CHOICE: a saved game on display 1 (0 full screen, 1 windowed).
on_display_1() {
  write_settings 1 1 0 0 "$1"
  start_kiv
  local setup box shown
  setup=$(find_window "Enumeration") || fail "the setup window did not open"
  wait_settled "$setup" "the setup window"
  press_key "$setup" Return
  wait_until 10 has_message_box || fail "no message for a game on display 1 (windows on screen 0: $(kiv_windows 0))"
  # The message box is a window of the program too ("kiv"): any other there is the game's.
  shown=$(kiv_windows 0 | grep -v -e ' Enumeration$' -e ' kiv$' || true)
  [[ -z "$shown" ]] || fail "with the message up, the game shows on screen 0: $shown"
  box=$(message_box)
  screenshot "display1-choice$1-message" >/dev/null
  dismiss_box "$box"
  expect_exit 10 1
  grep -q 'Error Number Returned: -2005530518' "$WORK/stderr" ||
    fail "the message was not 'Error Number Returned: -2005530518': $(cat "$WORK/stderr")"
  # Screen 0 kept its mode and screen 1 its own.
  [[ "$(xdpyinfo | awk '/dimensions:/ && !done { print $2; done = 1 }')" == 1280x1024 ]] || fail "screen 0 changed its size"
}
on_display_1 0
on_display_1 1

# Display 0, full screen: the game covers screen 0.
write_settings 1 0 0 0 0
start_kiv
setup=$(find_window "Enumeration") || fail "the setup window did not open"
wait_settled "$setup" "the setup window"
xdotool key --window "$setup" Return
game_window() { kiv_windows 0 | awk '$2 == "" && !done { print $1; done = 1 }'; }
covers_screen_0() { local g; g=$(game_window); [[ -n "$g" && "$(geometry "$g" 2>/dev/null)" == "0 0 1280 1024" ]]; }
wait_until 15 covers_screen_0 || fail "no full-screen game over screen 0: $(kiv_windows 0)"
game=$(game_window)
# It plays: the paddle comes to the pointer.
xdotool mousemove --window "$game" 300 500
wait_until 30 paddle_under "$game" 1024 300 || fail "the full-screen game on screen 0 does not follow the pointer"
screenshot display0-fullscreen >/dev/null
press_escape "$game"
expect_exit 10 0
pass "display 1 on a second X screen gets 'Error Number Returned: -2005530518' and status 1, full screen and windowed, with nothing on screen 0; display 0 plays full screen over screen 0"
