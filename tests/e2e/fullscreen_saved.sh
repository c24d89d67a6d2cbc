#!/usr/bin/env bash
# A later run with "Don't show this dialog again" saved: Play ! starts a full-screen game at once.
# A window manager runs, because a bare X server only pretends full screen.
. "$(dirname "$0")/lib.sh"
e2e_setup

start_x 1024x768 --wm
write_settings 1 0 0 0 0
start_kiv

setup=$(find_window "Enumeration") || fail "the setup window did not open"
wait_settled "$setup" "the setup window"
# Play ! is the default button: Enter presses it.
xdotool key --window "$setup" Return

covers_screen() { [[ "$(geometry "$1")" == "0 0 $SCREEN_W $SCREEN_H" ]]; }
wait_until 15 fullscreen_window >/dev/null || fail "Play ! did not start a game"
game=$(fullscreen_window)
if xdotool search --onlyvisible --name '^Confirm Setup Configuration$' >/dev/null 2>&1; then
  fail "the confirmation window was shown although its check box was saved as ticked"
fi
wait_until 10 covers_screen "$game" || fail "the game window is at $(geometry "$game"), not over the whole ${SCREEN_W}x${SCREEN_H} screen"
window_gone "$setup" || fail "the setup window stayed on screen"

# No border: the window manager puts no frame around it, and it holds the screen as full screen.
extents=$(xprop -id "$game" _NET_FRAME_EXTENTS 2>/dev/null || true)
[[ "$extents" != *"="* || "$extents" == *"= 0, 0, 0, 0" ]] || fail "the game window has a frame: $extents"
xprop -id "$game" _NET_WM_STATE | grep _NET_WM_STATE_FULLSCREEN >/dev/null || fail "the game window is not in the full-screen state"

# The game runs: frames change while the waiting ball follows the pointer.
xdotool mousemove --window "$game" 300 400
wait_until 10 paddle_under "$game" "$SCREEN_H" 300 ||
  fail "the paddle is not under the pointer at x=300 (span '$(paddle_span "$WORK/frame.png" $((SCREEN_H - 32)) $((SCREEN_H - 24)))')"
screenshot fullscreen-frame "$game" >/dev/null
# In full screen the caption stays empty (no frame counter there).
[[ "$(xdotool getwindowname "$game")" == "" ]] || fail "the full-screen caption is '$(xdotool getwindowname "$game")'"

press_escape "$game"
expect_exit 5 0
expect_settings 1 0 0 0 0
pass "saved tick skips the confirmation; full screen ${SCREEN_W}x${SCREEN_H}, no caption, no frame; Escape ends it"
