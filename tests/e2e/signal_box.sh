#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP while a message box is up close the box and end the program as
# killed by that signal (143, 130, 129), as they do everywhere else: with the box of an error
# that ended the game (a missing bitmap) and with the box of an error the setup window reports
# itself (a failed save).
. "$(dirname "$0")/lib.sh"
e2e_setup

game_dir="$WORK/game"
game_copy_with_ball "$game_dir"
rm "$game_dir/Bitmaps/Ball.bmp"
start_x 1024x768

no_window_left() { ! xwininfo -root -tree | grep -q '"kiv": (\|"Enumeration": (\|"Confirm Setup Configuration": ('; }

# open_box WHICH: the program started with the message box WHICH up ("bitmap" or "save").
open_box() {
  if [[ $1 == bitmap ]]; then
    rm -rf "$XDG_CONFIG_HOME/kiv"
    write_settings 0 0 0 0 1
    start_kiv "$game_dir/kiv"
  else
    rm -rf "$XDG_CONFIG_HOME/kiv"
    # The settings folder's place is taken by a file: the save fails, the setup window says so.
    : >"$XDG_CONFIG_HOME/kiv"
    start_kiv
  fi
  local setup confirm
  setup=$(find_window "Enumeration") || fail "$1: the setup window did not open"
  click_control "$setup" "$PLAY_BUTTON"
  confirm=$(find_window "Confirm Setup Configuration") || fail "$1: Play ! did not open the confirmation window"
  wait_settled "$confirm" "the confirmation window"
  press_key "$confirm" Return
  wait_until 15 has_message_box || fail "$1: no message box appeared"
  sleep 0.5 # its first frames
}

# box signal status launcher...
mapfile -t cases < <(signal_cases bitmap save)
report=()
for c in "${cases[@]}"; do
  read -r box sig status launcher <<<"$c"
  # shellcheck disable=SC2206
  KIV_LAUNCH=($launcher)
  open_box "$box"
  kill -s "$sig" "$KIV_PID"
  wait_exit 10
  grep -q "terminate called" "$WORK/stderr" && fail "$box/$sig: the program crashed: $(grep terminate "$WORK/stderr")"
  [[ "$KIV_RC" == "$status" ]] || fail "$box/$sig: status $KIV_RC, expected $status"
  wait_until 30 no_window_left || fail "$box/$sig: windows stayed after the program ended"
  report+=("$box/$sig $KIV_RC")
done
pass "a signal with a message box up closes it and ends the program as that signal: ${report[*]}"
