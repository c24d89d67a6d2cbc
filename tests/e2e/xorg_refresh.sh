#!/usr/bin/env bash
# A desktop at 50 Hz (Xorg with the dummy driver; a rate no renderer falls back to): both
# renderers run the game at the display's rate, windowed and full screen, within a few passes a
# second of each other. Windowed, a 640x480 window on the 1024x768 50 Hz desktop (before, a
# window was paced to the listed mode closest to its size, and 640x480 has no 50 Hz mode); full
# screen, the 800x600 50 Hz mode (of the six 800x600 modes, the one at the desktop's rate). The ball moves per pass, so this is the game's speed.
# Windowed, the caption shows the passes of the last second; full screen shows them only in the
# frame (line 2, "N FPS"): the windowed runs keep pictures of that line's two digits with the
# caption's number, and each full-screen picture is read digit by digit by the pictures it matches.
. "$(dirname "$0")/lib.sh"

start_xorg
xrandr --newmode 1024x768_50 51.89 1024 1064 1168 1312 768 769 772 791 -HSync +Vsync &&
  xrandr --newmode 800x600_50 31.15 800 824 904 1008 600 601 604 618 -HSync +Vsync &&
  xrandr --addmode DUMMY0 1024x768_50 && xrandr --addmode DUMMY0 800x600_50 &&
  xrandr --output DUMMY0 --mode 1024x768_50 || fail "cannot add the 50 Hz modes"
[[ "$(current_mode)" == "1024x768 50.00" ]] || fail "the desktop is at $(current_mode), expected 1024x768 50.00"
mapfile -t modes < <(server_modes)
item="" small=""
for i in "${!modes[@]}"; do [[ "${modes[$i]}" == "800 600 50" ]] && { item=$i; break; }; done
for i in "${!modes[@]}"; do [[ "${modes[$i]}" == "640 480 "* ]] && { small=$i; break; }; done
[[ -n "$item" && -n "$small" ]] || fail "800x600 at 50 Hz or 640x480 is not among the listed modes"
samples=10

# start_game RENDERER SCREEN: a saved game begun: SCREEN 0 full screen at 800x600 50 Hz, 1 windowed at 640x480.
start_game() {
  if [[ "$2" == 0 ]]; then write_settings 1 0 "$1" "$item" 0; else write_settings 1 0 "$1" "$small" 1; fi
  start_kiv
  local setup
  setup=$(find_window "Enumeration") || fail "the setup window did not open"
  sleep 0.3
  xdotool key --window "$setup" Return
}
end_game() {
  press_escape "$1"
  expect_exit 10 0
  xdotool keyup Return keyup Escape
}
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }
# digit_cells PICTURE STEM: the two digit cells of line 2's number (12 pixels apart) as STEM-0.png, STEM-1.png.
digit_cells() {
  convert "$1" -crop 12x22+0+32 +repage "$2-0.png" && convert "$1" -crop 12x22+12+32 +repage "$2-1.png"
}

# windowed RENDERER: the caption's number every half second; whenever it is the same before and
# after a picture, that picture's digit cells become templates. Prints the median.
windowed() {
  local r=$1 game k before after n
  start_game "$r" 1
  game=$(find_window "Frames Per Second: [0-9]+") || fail "renderer $r: no windowed game"
  sleep 1.5 # the first full second's sample
  : >"$WORK/windowed-$r.txt"
  for ((k = 0; k < samples; ++k)); do
    before=$(xdotool getwindowname "$game")
    grab "$game" "$WORK/w$r-$k.png" || fail "renderer $r: no picture"
    after=$(xdotool getwindowname "$game")
    n=${after#Frames Per Second: }
    echo "$n" >>"$WORK/windowed-$r.txt"
    if [[ "$before" == "$after" && "$n" =~ ^[1-9][0-9]$ ]]; then
      digit_cells "$WORK/w$r-$k.png" "$WORK/w$r-$k" || fail "renderer $r: no digit cells"
      echo "0 ${n:0:1} $WORK/w$r-$k-0.png" >>"$WORK/templates.txt"
      echo "1 ${n:1:1} $WORK/w$r-$k-1.png" >>"$WORK/templates.txt"
    fi
    sleep 0.5
  done
  end_game "$game"
  median <"$WORK/windowed-$r.txt"
}

# read_cell POSITION PICTURE: the digit of the template that the cell matches, or nothing.
read_cell() {
  local pos digit file diff best="" bestdiff=999999
  while read -r pos digit file; do
    [[ "$pos" == "$1" ]] || continue
    diff=$(compare -metric AE -fuzz 12% "$2" "$file" null: 2>&1 || true)
    [[ "$diff" =~ ^[0-9]+$ ]] || continue
    (( diff < bestdiff )) && { bestdiff=$diff; best=$digit; }
  done <"$WORK/templates.txt"
  (( bestdiff <= 3 )) && echo "$best"
  return 0
}

# fullscreen RENDERER: pictures of the frame every half second, read; prints the median and how
# many pictures could be read.
fullscreen() {
  local r=$1 game k d0 d1
  start_game "$r" 0
  wait_until 10 fullscreen_window >/dev/null 2>&1 || fail "renderer $r: no full-screen game"
  game=$(fullscreen_window)
  sleep 1.5
  : >"$WORK/fullscreen-$r.txt"
  for ((k = 0; k < samples; ++k)); do
    grab "$game" "$WORK/f$r-$k.png" || fail "renderer $r: no full-screen picture"
    sleep 0.5
  done
  end_game "$game"
  for ((k = 0; k < samples; ++k)); do
    digit_cells "$WORK/f$r-$k.png" "$WORK/f$r-$k" || fail "renderer $r: no digit cells"
    d0=$(read_cell 0 "$WORK/f$r-$k-0.png")
    d1=$(read_cell 1 "$WORK/f$r-$k-1.png")
    [[ -n "$d0" && -n "$d1" ]] && echo "$d0$d1" >>"$WORK/fullscreen-$r.txt"
  done
  echo "$(median <"$WORK/fullscreen-$r.txt") $(wc -l <"$WORK/fullscreen-$r.txt")"
}

: >"$WORK/templates.txt"
w0=$(windowed 0)
w1=$(windowed 1)
read -r f0 read0 < <(fullscreen 0)
read -r f1 read1 < <(fullscreen 1)
echo "passes a second at 50 Hz: windowed hardware $w0 ($(tr '\n' ' ' <"$WORK/windowed-0.txt")), reference $w1 ($(tr '\n' ' ' <"$WORK/windowed-1.txt"));" \
  "full screen hardware ${f0:-?} ($(tr '\n' ' ' <"$WORK/fullscreen-0.txt")), reference ${f1:-?} ($(tr '\n' ' ' <"$WORK/fullscreen-1.txt"))"
cp "$WORK/w0-0.png" "$ARTIFACTS/$CASE-windowed-hardware.png"
cp "$WORK/f1-0.png" "$ARTIFACTS/$CASE-fullscreen-reference.png"
(( read0 >= samples / 2 && read1 >= samples / 2 )) ||
  fail "only $read0 and $read1 of $samples full-screen pictures could be read by the windowed digits"
for v in "$w0" "$w1" "$f0" "$f1"; do
  (( v >= 47 && v <= 53 )) || fail "a game runs at $v passes a second on a 50 Hz display"
done
near() { (( $1 - $2 <= 2 && $2 - $1 <= 2 )); }
near "$w0" "$w1" || fail "windowed: hardware $w0 and reference $w1 passes a second differ by more than 2"
near "$f0" "$f1" || fail "full screen: hardware $f0 and reference $f1 passes a second differ by more than 2"
pass "at 50 Hz: windowed $w0 (hardware) and $w1 (reference), full screen $f0 and $f1 passes a second"
