#!/usr/bin/env bash
# On a real X server, an error nothing handles in a full-screen game (a bitmap missing when a
# saved full-screen game starts with the confirmation skipped) gives the desktop its mode back
# before the message shows, so the player reads it on the desktop.
. "$(dirname "$0")/lib.sh"
e2e_setup

# A copy of the program whose bitmap folder lacks the ball.
game_dir="$WORK/game"
game_copy_with_ball "$game_dir"
rm "$game_dir/Bitmaps/Ball.bmp"

start_xorg
desktop=${DESKTOP_MODE%% *}
mapfile -t modes < <(server_modes)
read -r w h _ <<<"${modes[70]}"
write_settings 1 0 1 70 0 # the reference renderer, as start_fullscreen
start_kiv "$game_dir/kiv"
setup=$(find_window "Enumeration") || fail "the setup window did not open"
wait_settled "$setup" "the setup window"
press_key "$setup" Return

wait_until 15 has_message_box || fail "no message box appeared"
# The mode is read the moment the box is there.
shown=$(current_mode)
box=$(message_box)
[[ "$shown" == "$desktop "* ]] || fail "the message box shows over ${shown%% *}, not the desktop's $desktop (game mode ${w}x${h})"
grep -qF "$game_dir/Bitmaps/Ball.bmp" "$WORK/stderr" || fail "standard error does not name the missing bitmap"
screenshot message-box >/dev/null
dismiss_box "$box"
wait_exit 10
(( KIV_RC != 0 && KIV_RC < 128 )) || fail "the program ended with status $KIV_RC"
screen_is "$desktop" || fail "the desktop was left in $(current_mode)"
pass "the message box ($(head -n1 "$WORK/stderr")) showed over the desktop's $desktop; status $KIV_RC"
