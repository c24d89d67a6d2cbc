#!/usr/bin/env bash
# A game started with Bitmaps/Ball.bmp missing: a message names the file, the program ends with a
# failure status and does not crash.
. "$(dirname "$0")/lib.sh"
e2e_setup

# A copy of the program whose bitmap folder lacks the ball.
game_dir="$WORK/game"
game_copy_with_ball "$game_dir"
rm "$game_dir/Bitmaps/Ball.bmp"

start_x 1024x768
write_settings 0 0 0 0 1
start_kiv "$game_dir/kiv"
setup=$(find_window "Enumeration") || fail "the setup window did not open"
click_control "$setup" "$PLAY_BUTTON"
confirm=$(find_window "Confirm Setup Configuration") || fail "Play ! did not open the confirmation window"
press_key "$confirm" Return

wait_until 15 has_message_box || fail "no message box appeared"
box=$(message_box)
grep -qF "$game_dir/Bitmaps/Ball.bmp" "$WORK/stderr" || fail "standard error does not name $game_dir/Bitmaps/Ball.bmp"
screenshot message-box "$box" >/dev/null
kiv_ended && fail "the program ended before the message was dismissed"
dismiss_box "$box"
wait_exit 10
(( KIV_RC != 0 )) || fail "the program ended with status 0"
(( KIV_RC < 128 )) || fail "the program died of a signal (status $KIV_RC)"
[[ ! -e "$game_dir/core" && -z "$(find "$WORK" -name 'core*' -type f)" ]] || fail "a core dump was left"
pass "the message names Bitmaps/Ball.bmp ($(head -n1 "$WORK/stderr")); status $KIV_RC"
