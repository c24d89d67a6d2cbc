#!/usr/bin/env bash
# Under sway (headless, an output of 1280x1024), the program as X programs run there, through
# Xwayland: the keyboard alone takes the setup to a game with the focus on each window as it
# maps; a windowed game plays with the paddle under the pointer, and full screen at the output's
# own mode and at a smaller one fills the output; Escape ends each game with status 0.
. "$(dirname "$0")/private_ns.sh"
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_keyboard.sh"
. "$(dirname "$0")/wayland_lib.sh"
e2e_setup

# sway's X window manager keeps only the states it knows.
wlroots_expect_dialog
start_sway 1280x1024
keyboard_flow sway
sway_plays
pass "through Xwayland: the focus follows the windows and the keyboard alone starts a game; windowed play under the pointer, full screen at 1280x1024 and 1024x768 over the output, status 0 each"
