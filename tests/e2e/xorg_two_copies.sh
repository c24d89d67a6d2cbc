#!/usr/bin/env bash
# Two full-screen copies on one display never leave a game's mode behind: the display shows the
# desktop's own mode at the end, the one before any copy switched it, however the copies end and in
# whichever order. A second copy started while the first plays full screen at a game mode takes
# that mode for the desktop's at its start (the video library's idea), and also when it switches
# while the first still shows its mode.
. "$(dirname "$0")/lib.sh"
e2e_setup

start_xorg
desktop=${DESKTOP_MODE%% *}
item=70 # beyond a 65-entry table
game_mode=$(game_mode "$item")

report=()
# A second copy started while the first plays, its setup window up; then the first copy's end
# (SIGTERM: it gives the mode back; SIGKILL: its guardian does), and the second copy's full-screen
# game at another mode, ended by SIGTERM.
other=$((item - 4))
other_mode=$(game_mode "$other")
for first_sig in TERM KILL; do
  start_fullscreen "$item"
  first=$KIV_PID
  wait_until 15 screen_is "$game_mode" || fail "the first copy did not switch to $game_mode (screen: $(current_mode))"
  wait_until 10 fullscreen_window >/dev/null || fail "no full-screen window of the first copy"
  sleep 0.5
  write_settings 1 0 1 "$other" 0
  start_kiv
  second=$KIV_PID
  setup=$(find_window "Enumeration") || fail "the second copy's setup window did not open"
  kill -s "$first_sig" "$first"
  wait_until "$KIV_MIN_WAIT" process_ended "$first" || fail "$first_sig did not end the first copy"
  wait "$first" 2>/dev/null || true
  wait_until 60 screen_is "$desktop" || fail "first copy $first_sig: the screen shows $(current_mode), not $desktop"
  sleep 0.3
  xdotool key --window "$setup" Return
  wait_until 15 screen_is "$other_mode" || fail "the second copy did not switch to $other_mode (screen: $(current_mode))"
  sleep 0.5
  KIV_PID=$second
  kill -s TERM "$second"
  expect_exit 10 143
  wait_until 60 screen_is "$desktop" || fail "first copy $first_sig, second TERM: the screen shows $(current_mode), not the desktop's $desktop"
  report+=("first copy $first_sig, second TERM: $desktop back")
done

# The second copy switches while the first still shows its mode: the first is frozen (SIGSTOP), so
# it cannot give the mode up as it loses the focus. The second copy's desktop mode is then the one
# the first recorded, not the first's game mode it sees; SIGKILL ends the first (its guardian
# restores, the second copy's game losing its device), SIGTERM the second.
start_fullscreen "$item"
first=$KIV_PID
wait_until 15 screen_is "$game_mode" || fail "frozen: the first copy did not switch to $game_mode"
wait_until 10 fullscreen_window >/dev/null || fail "frozen: no full-screen window of the first copy"
sleep 0.5
kill -s STOP "$first"
write_settings 1 0 1 "$other" 0
start_kiv
second=$KIV_PID
setup=$(find_window "Enumeration") || fail "frozen: the second copy's setup window did not open"
wait_settled "$setup" "the setup window"
xdotool key --window "$setup" Return
wait_until 15 screen_is "$other_mode" || fail "frozen: the second copy did not switch to $other_mode (screen: $(current_mode))"
sleep 0.5
kill -s KILL "$first"
wait_until "$KIV_MIN_WAIT" process_ended "$first" || fail "SIGKILL did not end the frozen first copy"
wait "$first" 2>/dev/null || true
sleep 1
KIV_PID=$second
kill -s TERM "$second"
expect_exit 10 143
wait_until 60 screen_is "$desktop" || fail "frozen first copy KILL, second TERM: the screen shows $(current_mode), not the desktop's $desktop"
xprop -root _KIV_DESKTOP_MODE 2>&1 | grep -q "not found\|no such atom" ||
  fail "the record of the desktop's mode stayed on the root window: $(xprop -root _KIV_DESKTOP_MODE)"
report+=("frozen first copy KILL, second TERM: $desktop back, no record left")
pass "${report[*]}"
