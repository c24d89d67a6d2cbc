#!/usr/bin/env bash
# A message box fits an 800x600 screen with its whole text readable, Enter dismisses it (and the
# game whose choices could not be saved starts all the same), and a program killed while its box
# is up leaves no window behind.
. "$(dirname "$0")/lib.sh"
e2e_setup

command -v tesseract >/dev/null || fail "tesseract is missing (tools/install-deps.sh installs it)"
start_x 800x600
xdotool mousemove 2 2
# The save fails for root too: the settings folder's place is taken by a file.
mkdir -p "$XDG_CONFIG_HOME"
: >"$XDG_CONFIG_HOME/kiv"

# words FILE: the text as lower-case letters and digits alone, for comparing OCR with the original.
words() { tr -cd '[:alnum:]' <"$1" | tr '[:upper:]' '[:lower:]'; }

open_box() {
  start_kiv
  local setup confirm
  setup=$(find_window "Enumeration") || fail "the setup window did not open"
  choose_windowed "$setup"
  click_control "$setup" "$PLAY_BUTTON"
  confirm=$(find_window "Confirm Setup Configuration") || fail "Play ! did not open the confirmation window"
  wait_settled "$confirm" "the confirmation window"
  press_key "$confirm" Return
  wait_until 10 has_message_box || fail "no message box after a failed save"
  BOX=$(message_box)
  wait_settled "$BOX" "the message box"
}

open_box
grep -q "Not a directory" "$WORK/stderr" || fail "the reason is not on standard error"
read -r x y w h < <(geometry "$BOX")
echo "message box at ${x},${y}, ${w}x${h}"
((x >= 0 && y >= 0 && x + w <= SCREEN_W && y + h <= SCREEN_H)) || fail "the box (${w}x${h}+${x}+${y}) does not fit the 800x600 screen"
shot=$(screenshot box "$BOX")
# Enlarged for OCR, which reads small screen text poorly.
convert "$shot" -resize 300% "$WORK/box-large.png"
tesseract "$WORK/box-large.png" "$WORK/ocr" >/dev/null 2>&1 || fail "tesseract failed"
echo "OCR: $(tr '\n' ' ' <"$WORK/ocr.txt")"
# The box holds the message of the failed save, not what the settings reader said before it.
sed -n "/^The settings could not be saved/,\$p" "$WORK/stderr" | grep -v "^$" >"$WORK/reason"
ocr=$(words "$WORK/ocr.txt")
# Every word of the message, in order, the temporary folder's random name aside (OCR may misread
# its letters): the whole text shows, the end of the reason included.
expected=$(sed "s|$WORK|WORK|" "$WORK/reason" | tr ' /' '\n' | tr -cd '[:alnum:]\n' | tr '[:upper:]' '[:lower:]' | grep -v '^$')
pattern=""
while read -r word; do
  [[ "$word" == work ]] && { pattern+=".*"; continue; }
  pattern+="$word.*"
done <<<"$expected"
[[ "$ocr" =~ $pattern ]] || fail "the box does not show the whole message; OCR read: $(cat "$WORK/ocr.txt")"
[[ "$ocr" == *notadirectory* ]] || fail "the end of the reason is missing"
press_key "$BOX" Return
wait_until 30 sh -c '! xwininfo -root -tree | grep -q "\"kiv\": ("' || fail "Enter did not dismiss the box"
game=$(find_window "Frames Per Second: [0-9]+") || fail "the game did not start after the box"
press_escape "$game"
expect_exit 10 0

# Killed while the box is up: no window of the program stays.
open_box
kill -9 "$KIV_PID"
wait_exit 5
gone() { ! xwininfo -root -tree | grep -q '"kiv": (\|"Enumeration": (\|"Confirm Setup Configuration": ('; }
wait_until 30 gone || fail "windows stayed after the program was killed: $(xwininfo -root -tree | grep '"')"
pass "the box fits 800x600 (${w}x${h}) and shows the whole reason, then the game plays; killed with it up, nothing stays"
