#!/usr/bin/env bash
# Under sway (headless, an output of 1280x1024), the program on SDL's own Wayland driver:
# a windowed game plays with the paddle under the pointer, and full screen at the output's own
# mode and at a smaller one fills the output; Escape ends each game with status 0.
. "$(dirname "$0")/private_ns.sh"
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/wayland_lib.sh"
e2e_setup

start_sway 1280x1024
sway_plays wayland
pass "on the Wayland driver: windowed play under the pointer, full screen at 1280x1024 and 1024x768 over the output, status 0 each"
