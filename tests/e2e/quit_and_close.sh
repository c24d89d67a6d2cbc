#!/usr/bin/env bash
# Leaving the setup window: "Quit", and its close box through the window manager. Both end the
# program with status 0 and save nothing. "High Score" on the way does nothing. Last, the close
# box of a windowed game.
. "$(dirname "$0")/lib.sh"
e2e_setup

start_x 1024x768 --wm

# Quit, after a choice and a press of High Score.
start_kiv
setup=$(find_window "Enumeration") || fail "the setup window did not open"
choose_windowed "$setup"
click_control "$setup" "$HIGH_SCORE_BUTTON"
sleep 0.5 # a pause: what must not happen (the program ending, a window opening) has time to
kiv_ended && fail "High Score ended the program"
xdotool search --onlyvisible --name '^Confirm Setup Configuration$' >/dev/null 2>&1 && fail "High Score opened the confirmation window"
window_gone "$setup" && fail "High Score hid the setup window"
click_control "$setup" "$QUIT_BUTTON"
expect_exit 5 0
[[ ! -e "$SETTINGS" ]] || fail "Quit wrote settings: $(cat "$SETTINGS")"
[[ -z "$(ls -A "$XDG_CONFIG_HOME")" ]] || fail "Quit left files in the settings folder: $(ls -A "$XDG_CONFIG_HOME")"

# The close box: the window manager's close command (Alt+F4 in openbox) asks the window to close.
start_kiv
setup=$(find_window "Enumeration") || fail "the setup window did not open again"
is_active() { [[ "$(xdotool getactivewindow 2>/dev/null)" == "$1" ]]; }
xdotool windowactivate "$setup" 2>/dev/null || true
wait_until 10 is_active "$setup" || fail "the window manager did not activate the setup window"
xdotool key alt+F4
expect_exit 5 0
[[ ! -e "$SETTINGS" ]] || fail "closing wrote settings: $(cat "$SETTINGS")"

# The close box of the windowed game's window ends the game and the program at once.
write_settings 1 0 0 0 1
start_kiv
setup=$(find_window "Enumeration") || fail "the setup window did not open a third time"
wait_settled "$setup" "the setup window"
xdotool key --window "$setup" Return
game=$(find_window "Frames Per Second: [0-9]+") || fail "the saved windowed game did not start"
xdotool windowactivate "$game" 2>/dev/null || true
wait_until 10 is_active "$game" || fail "the window manager did not activate the game window"
xdotool key alt+F4
expect_exit 5 0
expect_settings 1 0 0 0 1
pass "High Score does nothing; Quit and the close box end with status 0 and save nothing; closing the game window ends it"
