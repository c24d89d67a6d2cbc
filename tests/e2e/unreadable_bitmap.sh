#!/usr/bin/env bash
# A game started with a Bitmaps/Ball.bmp the player may not read: "Error 70: Permission denied"
# names the file, and the program ends with a failure status. Root reads any file whatever its
# permission bits, so when the test runs as root (as in CI) the program runs as the user nobody.
. "$(dirname "$0")/lib.sh"
e2e_setup

# A copy of the program that anyone may run, whose ball no one may read.
chmod 711 "$WORK"
game_dir="$WORK/game"
game_copy_with_ball "$game_dir"
chmod -R a+rX "$game_dir"
chmod 000 "$game_dir/Bitmaps/Ball.bmp"

# Choices saved with the confirmation switched off: Play ! starts a windowed game at once.
write_settings 1 0 0 0 1
run_as=()
if (( $(id -u) == 0 )); then
  home="$WORK/home"
  mkdir -p "$home"
  chown -R nobody "$XDG_CONFIG_HOME" "$home"
  run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups /usr/bin/env HOME="$home" XDG_CACHE_HOME="$home/.cache")
fi
# Checked the way the program will open it, so the test cannot pass by reading the file.
if "${run_as[@]}" cat "$game_dir/Bitmaps/Ball.bmp" >/dev/null 2>&1; then
  fail "the player can read Ball.bmp in spite of its permission bits"
fi

start_x 1024x768
KIV_PRELOAD=""
sanitizer_preload "$game_dir/kiv"
: >"$WORK/stderr"
# The sanitizer's preload goes to the program alone, set by env after the change of user.
"${run_as[@]}" /usr/bin/env ${KIV_PRELOAD:+LD_PRELOAD="$KIV_PRELOAD"} "$game_dir/kiv" 2>"$WORK/stderr" &
KIV_PID=$!

setup=$(find_window "Enumeration") || fail "the setup window did not open"
wait_settled "$setup" "the setup window"
press_key "$setup" Return

expected="Error 70: Permission denied: $game_dir/Bitmaps/Ball.bmp"
said_it() { grep -qF "$expected" "$WORK/stderr"; }
wait_until 15 said_it || fail "standard error does not say \"$expected\""
grep -q "Invalid picture" "$WORK/stderr" && fail "the unreadable bitmap was called an invalid picture"
wait_until 15 has_message_box || fail "no message box appeared"
box=$(message_box)
screenshot message-box "$box" >/dev/null
dismiss_box "$box"
wait_exit 10
(( KIV_RC != 0 )) || fail "the program ended with status 0"
(( KIV_RC < 128 )) || fail "the program died of a signal (status $KIV_RC)"
pass "$(grep -F "$expected" "$WORK/stderr" | head -n1); ran as $(if ((${#run_as[@]})); then echo nobody; else id -un; fi); status $KIV_RC"
