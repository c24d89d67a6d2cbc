#!/usr/bin/env bash
# Full screen on a bare X server, no window manager (a kiosk, a bare X session): nothing there acts
# on the full-screen request, so the game puts its window over the switched display itself and
# plays there; Escape ends with 0 and the desktop's mode back. Another window taking the focus
# ends the game as a window manager's minimise does: the mode goes back, the device failure is
# shown, and the program ends with that error's status once the box is dismissed.
. "$(dirname "$0")/lib.sh"
e2e_setup

start_xorg 1280x1024 --no-wm
desktop=${DESKTOP_MODE%% *}
[[ -z "$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' || true)" ]] ||
  fail "a window manager runs on the bare server"
mapfile -t modes < <(server_modes)
item=""
for i in "${!modes[@]}"; do [[ "${modes[$i]}" == "1024 768 "* ]] && { item=$i; break; }; done
[[ -n "$item" ]] || fail "the server offers no 1024x768 mode"

# A second client whose window can take the focus.
xmessage -geometry +10+10 "another program" >/dev/null 2>&1 &
OTHER_PID=$!
end_other() { kill "$OTHER_PID" 2>/dev/null || true; }
E2E_CLEANUP_HOOKS+=(end_other)
other=$(find_window xmessage) || fail "the second client's window did not show"

# game_over_display: starts the saved full-screen game and checks that its window covers the
# switched screen; the window's id lands in GAME.
GAME=""
game_over_display() {
  start_fullscreen "$item"
  # The Return that started the game went to a window that closed on its press: let it go, or the
  # server's autorepeat presses it into whatever window gets the focus next.
  xdotool keyup Return
  wait_until 15 screen_is 1024x768 || fail "the screen shows $(current_mode), expected 1024x768"
  wait_until 10 fullscreen_window >/dev/null || fail "no full-screen game window"
  GAME=$(fullscreen_window)
  covers() { [[ "$(geometry "$GAME" 2>/dev/null)" == "0 0 1024 768" ]]; }
  wait_until 10 covers || fail "the game window is at $(geometry "$GAME"), not over the 1024x768 screen"
}

# 1. The window covers the display and the game plays there; Escape ends it.
game_over_display
game=$GAME
xdotool mousemove --window "$game" 300 300
wait_until 30 paddle_under "$game" 768 300 || fail "the paddle does not follow the pointer"
screenshot covered >/dev/null
[[ "$(xdotool getwindowfocus)" == "$game" ]] || fail "the game window does not have the focus"
press_escape "$game"
expect_exit 10 0
xdotool keyup Escape
wait_until 30 screen_is "$desktop" || fail "Escape left the screen at $(current_mode)"

# 2. The focus goes to the other program: the game ends, and the mode is given back before the box
# with the device failure shows.
game_over_display
sleep 0.5 # a few frames with the focus
xdotool windowfocus "$other"
wait_until 15 has_message_box || fail "losing the focus did not end the game (no message box)"
shown=$(current_mode)
[[ "$shown" == "$desktop "* ]] || fail "the message box shows over ${shown%% *}, not the desktop's $desktop"
grep -qF -- "-2005530520" "$WORK/stderr" || fail "standard error does not report the lost device"
screenshot focus-lost >/dev/null
dismiss_box "$(message_box)"
wait_exit 10
(( KIV_RC == 1 )) || fail "the program ended with status $KIV_RC after losing the focus, expected 1"
screen_is "$desktop" || fail "the desktop was left in $(current_mode)"
pass "no window manager: the game covers the screen at 1024x768 and plays; Escape gives $desktop back; a focus loss ends the game with the mode given back and status $KIV_RC"
