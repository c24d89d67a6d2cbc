#!/usr/bin/env bash
# Under GNOME's compositor (mutter, headless), through its Xwayland as X programs run there: the
# keyboard alone takes the setup to a game with the focus on each window as it maps, and full
# screen at the output's own mode and at a smaller one covers the output; Escape ends with 0.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_keyboard.sh"
. "$(dirname "$0")/wayland_lib.sh"
e2e_setup

start_mutter
keyboard_flow mutter
xwayland_fullscreen_plays
pass "through mutter's Xwayland the focus follows the windows, the keyboard alone starts a game, full screen at 1280x1024 and 1024x768 covers the output"
