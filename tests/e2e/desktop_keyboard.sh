#!/usr/bin/env bash
# The keyboard and the focus under one of the window managers players have, or none (the first
# argument): the setup window, the confirmation window, a message box and the game each get the
# focus when they map and give it back when they go, and the whole way from the setup to a game
# is taken with keys alone (Tab, Shift+Tab, Space, Alt+Down, the arrows, Enter, Escape).
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_keyboard.sh"
e2e_setup

WM=${1:?"the window manager: none or one of $WINDOW_MANAGERS"}
CASE="$CASE-$WM"
start_x 1024x768
start_wm "$WM"
keyboard_flow "$WM"
pass "under $WM the focus follows the windows, and the keyboard alone confirms, cancels and starts a game"
