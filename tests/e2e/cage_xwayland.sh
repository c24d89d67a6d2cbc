#!/usr/bin/env bash
# Under the kiosk compositor cage (headless), through its Xwayland: the keyboard alone takes the
# setup to a game with the focus on each window as it maps and back on the setup window when a
# dialog goes (cage leaves it nowhere), and full screen at the output's own
# mode (the one its Xwayland offers) covers the output; Escape ends each game with status 0.
. "$(dirname "$0")/private_ns.sh"
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_keyboard.sh"
. "$(dirname "$0")/wayland_lib.sh"
e2e_setup

wlroots_expect_dialog
start_cage
keyboard_flow cage
# cage's Xwayland offers the output's own mode alone.
xwayland_fullscreen_plays "${OUTPUT_W}x$OUTPUT_H"
pass "through cage's Xwayland the focus follows the windows and comes back after Cancel and Escape, the keyboard alone starts a game, full screen at ${OUTPUT_W}x$OUTPUT_H covers the output"
