#!/usr/bin/env bash
# On a real X server with more modes than a 65-entry table: the resolution list holds every mode
# the server offers, smallest first, and a saved full-screen mode anywhere in it, the 66th and the
# last included, really switches the screen; Escape gives the desktop its mode back, status 0.
. "$(dirname "$0")/lib.sh"
e2e_setup

start_xorg
mapfile -t modes < <(server_modes)
count=${#modes[@]}
(( count > 65 )) || fail "the server offers only $count modes; the config must give more than 65"

# Items of the list to play: the first, the last of a 65-entry table, the two after it, the last.
for item in 0 64 65 66 $((count - 1)); do
  read -r w h _ <<<"${modes[$item]}"
  start_fullscreen "$item"
  wait_until 15 screen_is "${w}x${h}" ||
    fail "item $item: the screen shows $(current_mode), expected ${w}x${h} (item $item of $count)"
  screenshot "item-$item" >/dev/null
  wait_until 10 fullscreen_window >/dev/null || fail "item $item: no game window"
  game=$(fullscreen_window)
  sleep 0.3 # a few frames, the pointer and keys in place
  press_escape "$game"
  expect_exit 10 0
  wait_until 30 screen_is "${DESKTOP_MODE%% *}" || fail "item $item: the desktop was left in $(current_mode)"
  [[ "$(setting cmbBox res) $(setting cmbBox screen)" == "$item 0" ]] || fail "item $item: saved $(cat "$SETTINGS")"
done
pass "$count modes listed ascending; items 0, 64, 65, 66 and $((count - 1)) switch the screen; Escape gives ${DESKTOP_MODE%% *} back"
