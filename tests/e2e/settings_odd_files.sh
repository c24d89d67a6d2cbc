#!/usr/bin/env bash
# Settings files the save must not spoil: a save that would take the file past the 1 MB cap keeps
# it aside as settings.ini.too-large and writes the five keys alone, which the next start reads;
# a dangling settings.ini link gets no folder made for its target, the message gives the reason
# and the game plays; and a save made while another copy holds the lock waits for it, then saves,
# leaving that copy's temporary file alone while it is held.
. "$(dirname "$0")/lib.sh"
e2e_setup

start_x 1024x768

# play [REASON]: the saved windowed game, started and ended by play_saved.
play() {
  start_kiv
  play_saved "$@"
}

# 1,048,561 bytes: the choices of a windowed reference game, but not the adapter or the mode,
# then comments. The save adds the two and would pass the cap by 65 bytes; before, it wrote that
# file, and the next start read it as empty.
mkdir -p "$(dirname "$SETTINGS")"
{
  printf '[check]\ncheck1=1\n\n[cmbBox]\nrenderer=1\nscreen=1\n'
  line="; $(head -c 97 /dev/zero | tr '\0' c)"
  for ((i = 0; i < 10485; i++)); do echo "$line"; done
} >"$SETTINGS"
size=$(stat -c %s "$SETTINGS")
printf '; %s\n' "$(head -c $((1048561 - size - 3)) /dev/zero | tr '\0' c)" >>"$SETTINGS"
(( $(stat -c %s "$SETTINGS") == 1048561 )) || fail "the big file is $(stat -c %s "$SETTINGS") bytes"
cp "$SETTINGS" "$WORK/big.ini"
play
[[ -f "$SETTINGS.too-large" ]] || fail "the big file was not kept aside"
cmp -s "$SETTINGS.too-large" "$WORK/big.ini" || fail "settings.ini.too-large is not the big file byte for byte"
(( $(stat -c %s "$SETTINGS") <= 1048576 )) || fail "the save wrote $(stat -c %s "$SETTINGS") bytes, past the cap"
expect_settings 1 0 1 0 1
# The next start reads the choices: the box is ticked, so Return starts the windowed game.
play
grep -q "over the limit" "$WORK/stderr" && fail "the next start found the file over the limit"
big_size=$(stat -c %s "$SETTINGS")

# A dangling link to a file in folders that are not there.
rm -rf "$XDG_CONFIG_HOME/kiv"
mkdir -p "$XDG_CONFIG_HOME/kiv"
ln -s "$WORK/elsewhere/a/b/kiv.ini" "$SETTINGS"
start_kiv
setup=$(find_window "Enumeration") || fail "the setup window did not open"
choose_windowed "$setup"
click_control "$setup" "$PLAY_BUTTON"
confirm=$(find_window "Confirm Setup Configuration") || fail "Play ! did not open the confirmation window"
wait_settled "$confirm" "the confirmation window"
press_key "$confirm" Return
expect_not_remembered "No such file or directory"
game=$(find_window "Frames Per Second: [0-9]+" 30) || fail "the game did not start after the box"
press_escape "$game"
expect_exit 10 0
[[ ! -e "$WORK/elsewhere" ]] || fail "the save made the link target's folders: $(find "$WORK/elsewhere")"
[[ -L "$SETTINGS" ]] || fail "the link is gone"

# Another copy holds the lock in the middle of its save, its temporary file beside the settings.
rm -f "$SETTINGS"
write_settings_to_rewrite 1 0 1 0 1
other_temp="$SETTINGS.tmp-Other1"
: >"$other_temp"
flock "$SETTINGS.lock" sh -c "touch '$WORK/locked'; while [ ! -e '$WORK/go' ]; do sleep 0.05; done" &
holder=$!
wait_until 10 test -e "$WORK/locked" || fail "the lock holder did not start"
held=$(cat "$SETTINGS")
start_kiv
setup=$(find_window "Enumeration") || fail "the setup window did not open"
wait_settled "$setup" "the setup window"
press_key "$setup" Return
# The game's save waits for the lock (for up to 5 s): meanwhile the other copy's file stays,
# and so does the settings file.
sleep 1
[[ -e "$other_temp" ]] || fail "the other copy's temporary file was removed while it held the lock"
[[ "$(cat "$SETTINGS")" == "$held" ]] || fail "the game saved while another copy held the lock"
touch "$WORK/go"
wait "$holder"
game=$(find_window "Frames Per Second: [0-9]+" 30) || fail "the game did not start once the lock was free"
press_escape "$game"
expect_exit 10 0
grep -q "could not be saved" "$WORK/stderr" && fail "the save failed: $(cat "$WORK/stderr")"
[[ "$(grep -c '^screen=' "$SETTINGS")" == 1 ]] || fail "the save did not land: $(cat "$SETTINGS")"
[[ ! -e "$other_temp" ]] || fail "the leftover stayed once no save held the lock"

pass "oversized save: five keys alone ($big_size bytes), the big file kept aside and the next start reads them; dangling link: no folder made, the game plays; a held lock: waited for, then saved"
