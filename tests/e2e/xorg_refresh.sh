#!/usr/bin/env bash
# Sixty passes a second on every display (Xorg with the dummy driver; its GL "vsync" is no real
# retrace): desktops at 50, 85 and 144 Hz, both renderers, windowed and full screen. The ball
# moves per pass, so this is the game's speed. Windowed, a 640x480 window on the 1024x768
# desktop; full screen, 648x486, a size whose only modes run at 50, 85 and 144 Hz (the game takes
# the one at the desktop's rate). Full screen at 640x480, a size with a 60 Hz mode, takes that
# mode whatever the desktop's rate, on both renderers. A window moved from an 85 Hz monitor to a 50 Hz one keeps
# the pace.
# The passes are the program's own count: windowed, the caption's "Frames Per Second: N";
# full screen, line 2 of the frame ("N FPS"), read with tesseract. The count is of the last
# sample of at least a second, so an exact 60 a second reads 60 or 61.
. "$(dirname "$0")/lib.sh"
e2e_setup

command -v tesseract >/dev/null || fail "tesseract is missing (tools/install-deps.sh installs it)"
start_xorg
rates=(50 85 144)
# new_mode WIDTH HEIGHT RATE: a generated mode named WIDTHxHEIGHT_RATE added to DUMMY0.
new_mode() {
  local timing
  timing=$(gtf "$1" "$2" "$3" | awk '/Modeline/ { $1 = ""; $2 = ""; print }')
  [[ -n "$timing" ]] || fail "gtf made no mode for $1x$2 at $3 Hz"
  # shellcheck disable=SC2086
  { xrandr --newmode "$1x$2_$3" $timing && xrandr --addmode DUMMY0 "$1x$2_$3"; } ||
    fail "the server refuses $1x$2 at $3 Hz"
}
for rate in "${rates[@]}"; do
  new_mode 1024 768 "$rate"
  new_mode 648 486 "$rate"
done
# rate_of MODE: the whole hertz of "WIDTHxHEIGHT RATE" as current_mode prints it.
rate_of() { printf '%.0f' "${1#* }"; }
# desktop RATE: DUMMY0 at 1024x768 and RATE.
desktop() {
  xrandr --output DUMMY0 --mode "1024x768_$1" || fail "cannot switch the desktop to 1024x768 at $1 Hz"
  local now
  now=$(current_mode)
  [[ "$now" == "1024x768 "* && "$(rate_of "$now")" == "$1" ]] || fail "the desktop is at $now, expected 1024x768 at $1 Hz"
}
mapfile -t modes < <(server_modes)
# item WIDTH HEIGHT: the resolution item of the first listed mode of that size.
item() {
  local i
  for i in "${!modes[@]}"; do [[ "${modes[$i]}" == "$1 $2 "* ]] && { echo "$i"; return 0; }; done
  fail "no $1x$2 mode is listed"
}
small=$(item 640 480)
odd=$(item 648 486)
for m in "${modes[@]}"; do
  [[ "$m" == "648 486 60" ]] && fail "648x486 must have no 60 Hz mode"
done
samples=8

# start_game RENDERER SCREEN RES: a saved game begun (SCREEN 0 full screen, 1 windowed).
start_game() {
  write_settings 1 0 "$1" "$3" "$2"
  start_kiv
  local setup
  setup=$(find_window "Enumeration") || fail "the setup window did not open"
  wait_settled "$setup" "the setup window"
  xdotool key --window "$setup" Return
}
end_game() {
  press_escape "$1"
  expect_exit 10 0
  xdotool keyup Return keyup Escape
}
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }
# fps_text PICTURE: line 2's "N FPS" of a frame, read: its text's colour (0xCCCCFF) black on white,
# enlarged smoothly (tesseract takes a blocky 8 for a 3).
fps_text() {
  convert "$1" -crop 112x26+0+32 +repage -fuzz 22% -fill red +opaque '#CCCCFF' -fill black -opaque '#CCCCFF' \
    -fuzz 0 -fill white -opaque red -resize 400% -blur 0x1.5 -threshold 50% -bordercolor white -border 20 "$1.text.png" &&
    tesseract "$1.text.png" - --psm 7 -c tessedit_char_whitelist='0123456789FPS ' 2>/dev/null |
    awk '$2 == "FPS" && $1 ~ /^[0-9]+$/ { print $1 }'
}
# counts FILE: the samples, one a line, as one line.
counts() { tr '\n' ' ' <"$1" | sed 's/ $//'; }

# sample_caption GAME: the windowed game's count, read from its caption every half second, into
# $WORK/counts.
sample_caption() {
  local k
  : >"$WORK/counts"
  for ((k = 0; k < samples; ++k)); do
    xdotool getwindowname "$1" | sed 's/^Frames Per Second: //' >>"$WORK/counts"
    sleep 0.5
  done
}

# windowed RENDERER: the caption's count every half second; prints the median.
windowed() {
  local r=$1 game
  start_game "$r" 1 "$small"
  game=$(find_window "Frames Per Second: [0-9]+") || fail "renderer $r: no windowed game"
  sleep 1.5 # the first full second's sample
  sample_caption "$game"
  end_game "$game"
  median <"$WORK/counts"
}

# fullscreen RENDERER RES MODE: pictures of the frame every half second, read; the display
# must show MODE ("WIDTHxHEIGHT RATE", rate in whole hertz) meanwhile. Prints the median.
fullscreen() {
  local r=$1 game k now
  start_game "$r" 0 "$2"
  wait_until 10 fullscreen_window >/dev/null 2>&1 || fail "renderer $r: no full-screen game"
  game=$(fullscreen_window)
  now=$(current_mode)
  [[ "${now%% *} $(rate_of "$now")" == "$3" ]] || fail "renderer $r: full screen shows $now, expected $3"
  sleep 1.5
  for ((k = 0; k < samples; ++k)); do
    grab "$game" "$WORK/f$k.png" || fail "renderer $r: no full-screen picture"
    sleep 0.5
  done
  cp "$WORK/f0.png" "$ARTIFACTS/$CASE-fullscreen-$r-${3// /-}.png"
  end_game "$game"
  : >"$WORK/counts"
  for ((k = 0; k < samples; ++k)); do fps_text "$WORK/f$k.png" >>"$WORK/counts" || true; done
  (($(wc -l <"$WORK/counts") >= samples / 2)) ||
    fail "renderer $r: only $(wc -l <"$WORK/counts") of $samples full-screen pictures could be read ($3)"
  median <"$WORK/counts"
}

# check WHAT MEDIAN: an exact 60 a second reads 60 or 61; samples are in $WORK/counts.
report=()
check() {
  report+=("$1: $2 ($(counts "$WORK/counts"))")
  [[ "$2" =~ ^[0-9]+$ && $2 -ge 60 && $2 -le 61 ]] ||
    fail "$1: the game runs at ${2:-?} passes a second (samples $(counts "$WORK/counts")), not 60"
}

for rate in "${rates[@]}"; do
  desktop "$rate"
  for r in 0 1; do
    check "$rate Hz windowed, renderer $r" "$(windowed "$r")"
    check "$rate Hz full screen, renderer $r" "$(fullscreen "$r" "$odd" "648x486 $rate")"
  done
done
# A size with a 60 Hz mode: full screen takes it on a 50 Hz desktop. The hardware renderer's
# retrace may keep the desktop's 50 Hz after the switch: the game must not wait for it then.
desktop 50
for r in 1 0; do
  check "640x480 full screen from a 50 Hz desktop, renderer $r" "$(fullscreen "$r" "$small" "640x480 60")"
done

# A second monitor at 50 Hz right of an 85 Hz one (DUMMY1); the game's window starts on the 85 Hz
# one and is moved to the 50 Hz one, where a retrace would hold it at 50.
desktop 85
{ xrandr --addmode DUMMY1 1024x768_50 && xrandr --output DUMMY1 --mode 1024x768_50 --right-of DUMMY0; } ||
  fail "cannot put a 50 Hz monitor beside the first"
xrandr >/dev/null
start_game 0 1 "$small"
game=$(find_window "Frames Per Second: [0-9]+") || fail "no windowed game for the move"
sleep 1
xdotool windowmove "$game" 1124 100
wait_until 5 sh -c "xwininfo -id $game | grep -q 'Absolute upper-left X: *11[0-9][0-9]$'" ||
  fail "the window did not move to the 50 Hz monitor: $(geometry "$game")"
sleep 2
sample_caption "$game"
end_game "$game"
check "moved from 85 Hz to 50 Hz, renderer 0" "$(median <"$WORK/counts")"

printf '%s\n' "${report[@]}"
pass "60 passes a second at 50, 85 and 144 Hz on both renderers, windowed and full screen, and after a move"
