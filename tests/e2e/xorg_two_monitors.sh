#!/usr/bin/env bash
# The usual desktop with two monitors: one X screen, two RandR outputs side by side (Xorg with the
# dummy driver: DUMMY1 at 1024x768 right of DUMMY0). SDL lists them as two displays with their
# own origins. A game on display 1 plays there: windowed centred on it, full screen switching
# DUMMY1 alone and covering it, on both renderers; Escape gives DUMMY1 its mode back. While the
# full-screen game has the focus the pointer stays on DUMMY1; once it loses the focus the pointer
# goes where it is sent again.
. "$(dirname "$0")/lib.sh"
e2e_setup

start_xorg 1400x1050
{ xrandr --addmode DUMMY1 1024x768 && xrandr --output DUMMY1 --mode 1024x768 --right-of DUMMY0; } ||
  fail "cannot put a second monitor beside the first"
# A full query makes the server look at its outputs again: DUMMY1 then counts as connected.
xrandr >/dev/null
# output_mode OUTPUT: "WIDTHxHEIGHT+X+Y" of an output as xrandr shows it.
output_mode() { xrandr --current | awk -v o="$1" '$1 == o && $2 == "connected" { for (i = 3; i <= NF; ++i) if ($i ~ /^[0-9]+x[0-9]+\+/) { if (!done) print $i; done = 1 } }'; }
[[ "$(output_mode DUMMY1)" == 1024x768+1400+0 ]] || fail "DUMMY1 is at '$(output_mode DUMMY1)'"
left=$(output_mode DUMMY0)
mapfile -t modes < <(server_modes)
item=""
for i in "${!modes[@]}"; do [[ "${modes[$i]}" == "800 600 "* ]] && { item=$i; break; }; done
[[ -n "$item" ]] || fail "the server offers no 800x600 mode"

# start_on_display_1 RENDERER SCREEN: a saved game on display 1 at 800x600, begun.
start_on_display_1() {
  write_settings 1 1 "$1" "$item" "$2"
  start_kiv
  local setup
  setup=$(find_window "Enumeration") || fail "the setup window did not open"
  wait_settled "$setup" "the setup window"
  xdotool key --window "$setup" Return
}
# pointer_at: "X Y" of the pointer on the X screen.
pointer_at() { xdotool getmouselocation --shell | awk -F= '$1 == "X" { x = $2 } $1 == "Y" { y = $2 } END { print x, y }'; }
# pointer_sent X Y: the pointer sent to X,Y of the screen; prints where it is then.
pointer_sent() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  pointer_at
}

# plays WINDOW X0 Y0: the paddle comes under the pointer put at client (300, 300), the window's
# client area starting at X0,Y0 on the screen.
plays() {
  xdotool mousemove --window "$1" 300 300
  wait_until 30 paddle_under "$1" 600 300
}

for renderer in 0 1; do
  # Windowed: centred on DUMMY1 (1400..2423 x 0..767), client 800x600.
  start_on_display_1 "$renderer" 1
  game=$(find_window "Frames Per Second: [0-9]+") || fail "renderer $renderer: no windowed game"
  read -r x y w h <<<"$(geometry "$game")"
  (( w == 800 && h == 600 )) || fail "renderer $renderer: the window is ${w}x${h}"
  cx=$((x + w / 2)) cy=$((y + h / 2))
  (( cx >= 1400 + 512 - 16 && cx <= 1400 + 512 + 16 && cy >= 384 - 32 && cy <= 384 + 32 )) ||
    fail "renderer $renderer: the window's centre is at $cx,$cy, not at DUMMY1's centre 1912,384"
  plays "$game" || fail "renderer $renderer: the windowed game on display 1 does not follow the pointer"
  screenshot "windowed-$renderer" >/dev/null
  press_escape "$game"
  expect_exit 10 0
  xdotool keyup Return keyup Escape

  # Full screen: DUMMY1 switches to 800x600 and the game covers it; DUMMY0 keeps its mode.
  start_on_display_1 "$renderer" 0
  on_dummy1() { [[ "$(output_mode DUMMY1)" == 800x600+1400+0 ]]; }
  wait_until 15 on_dummy1 || fail "renderer $renderer: DUMMY1 is at $(output_mode DUMMY1), expected 800x600+1400+0"
  [[ "$(output_mode DUMMY0)" == "$left" ]] || fail "renderer $renderer: DUMMY0 changed to $(output_mode DUMMY0)"
  wait_until 10 fullscreen_window >/dev/null || fail "renderer $renderer: no full-screen game"
  game=$(fullscreen_window)
  covers() { [[ "$(geometry "$game" 2>/dev/null)" == "1400 0 800 600" ]]; }
  wait_until 10 covers || fail "renderer $renderer: the game window is at $(geometry "$game"), not over DUMMY1"
  plays "$game" || fail "renderer $renderer: the full-screen game on display 1 does not follow the pointer"
  screenshot "fullscreen-$renderer" >/dev/null
  # Onto DUMMY0, and into the part of the screen below DUMMY1 that no monitor shows: the pointer
  # stops at the game's edge.
  for target in "500 300" "1800 900"; do
    read -r px py <<<"$(pointer_sent "${target% *}" "${target#* }")"
    echo "renderer $renderer: pointer sent to $target is at $px $py"
    (( px >= 1400 && px < 2200 && py >= 0 && py < 600 )) ||
      fail "renderer $renderer: the pointer sent to $target left the game's monitor: it is at $px,$py"
  done
  plays "$game" || fail "renderer $renderer: the game no longer follows the pointer once it was held"
  press_escape "$game"
  expect_exit 10 0
  xdotool keyup Return keyup Escape
  back() { [[ "$(output_mode DUMMY1)" == 1024x768+1400+0 ]]; }
  wait_until 30 back || fail "renderer $renderer: DUMMY1 was left at $(output_mode DUMMY1)"
done
# The focus goes to another program on DUMMY0: the game ends (its device is lost) and lets the
# pointer go, so that the player can reach the message box and the rest of the desktop.
xmessage -geometry +10+10 "another program" >/dev/null 2>&1 &
OTHER_PID=$!
end_other() { kill "$OTHER_PID" 2>/dev/null || true; }
E2E_CLEANUP_HOOKS+=(end_other)
other=$(find_window xmessage) || fail "the second client's window did not show"
start_on_display_1 1 0
xdotool keyup Return
wait_until 15 on_dummy1 || fail "DUMMY1 is at $(output_mode DUMMY1), expected 800x600+1400+0"
wait_until 10 fullscreen_window >/dev/null || fail "no full-screen game for the focus loss"
game=$(fullscreen_window)
wait_until 10 covers || fail "the game window is at $(geometry "$game"), not over DUMMY1"
read -r px py <<<"$(pointer_sent 500 300)"
(( px >= 1400 )) || fail "the pointer left the full-screen game's monitor before the focus did: $px,$py"
xdotool windowfocus "$other"
wait_until 15 has_message_box || fail "losing the focus did not end the game (no message box)"
read -r px py <<<"$(pointer_sent 500 300)"
[[ "$px $py" == "500 300" ]] || fail "the pointer is held at $px,$py after the game lost the focus"
dismiss_box "$(message_box)"
wait_exit 10
(( KIV_RC == 1 )) || fail "the program ended with status $KIV_RC after losing the focus, expected 1"
wait_until 30 back || fail "DUMMY1 was left at $(output_mode DUMMY1) after the focus loss"
pass "two monitors side by side on one X screen: display 1 plays windowed centred on it and full screen over it at 800x600 on both renderers, the pointer held on DUMMY1 until the focus goes, DUMMY0 untouched, DUMMY1's mode given back"
