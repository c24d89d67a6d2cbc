#!/usr/bin/env bash
# The setup window opens centred, frame and all, in the part of the screen that panels leave
# free: at 192 dpi on a 1024x768 screen under icewm its buttons stay above the taskbar. On a
# screen too small for it (320x240), with and without a window manager, its buttons are on
# screen and a click on Quit reaches it.
. "$(dirname "$0")/lib.sh"
e2e_setup

# start_desktop NAME: NAME (none, openbox or icewm) on $DISPLAY, waited for until it states the
# work area.
start_desktop() {
  [[ $1 == none ]] && return 0
  if [[ $1 == openbox ]]; then openbox --config-file "$OPENBOX_CONFIG" >/dev/null 2>&1 & else "$1" >/dev/null 2>&1 & fi
  WM_PID=$!
  wait_until 20 sh -c 'xprop -root _NET_WORKAREA 2>/dev/null | grep -q "= "' || fail "$1 did not start"
}

# work_area: "X Y W H" of the usable area (the whole screen without a window manager).
work_area() {
  xprop -root _NET_WORKAREA 2>/dev/null | awk -F' = ' -v w="$SCREEN_W" -v h="$SCREEN_H" '
    NF > 1 { split($2, a, ", "); print a[1], a[2], a[3], a[4]; found = 1 } END { if (!found) print 0, 0, w, h }'
}

# frame_extents ID: "LEFT RIGHT TOP BOTTOM" of the manager's frame, zeros without one.
frame_extents() {
  xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | awk -F' = ' 'NF > 1 { gsub(",", "", $2); print $2; found = 1 }
    END { if (!found) print 0, 0, 0, 0 }'
}

# wm size dpi: the case's window manager, screen and desktop scale.
cases=("icewm 1024x768 192" "openbox 1024x768 96" "none 320x240 96" "openbox 320x240 96" "icewm 320x240 96")
report=()
for c in "${cases[@]}"; do
  read -r wm size dpi <<<"$c"
  start_x "$size"
  start_desktop "$wm"
  [[ $dpi != 96 ]] && echo "Xft.dpi: $dpi" | xrdb -nocpp -merge
  xdotool mousemove 0 0
  tpp=$((1440 * 10 / dpi)) # tenths of twips per pixel
  start_kiv
  setup=$(find_window "Enumeration") || fail "$c: the setup window did not open"
  wait_settled "$setup" "the setup window"
  read -r x y w h < <(geometry "$setup")
  read -r fl fr ft fb < <(frame_extents "$setup")
  read -r ax ay aw ah < <(work_area)
  # The button row in screen pixels: Quit's left and top to Play !'s right and bottom.
  read -r ql qt _ _ <<<"$(design_rect "$QUIT_BUTTON")"
  read -r pl pt pw ph <<<"$(design_rect "$PLAY_BUTTON")"
  bl=$((x + $(twips_px "$ql" "$dpi"))) bt=$((y + $(twips_px "$qt" "$dpi")))
  br=$((x + $(twips_px $((pl + pw)) "$dpi"))) bb=$((y + $(twips_px $((pt + ph)) "$dpi")))
  echo "$c: window ${w}x${h}+${x}+${y}, frame $fl $fr $ft $fb, work area ${aw}x${ah}+${ax}+${ay}, buttons ${bl},${bt} to ${br},${bb}"
  want_w=$((57150 / tpp)) want_h=$((53100 / tpp))
  [[ "${w}x${h}" == "${want_w}x${want_h}" ]] || fail "$c: the setup window is ${w}x${h}, not its design's ${want_w}x${want_h}"
  ((bl >= ax && bt >= ay && br <= ax + aw && bb <= ay + ah)) ||
    fail "$c: the buttons (${bl},${bt} to ${br},${bb}) are not all inside the work area ${aw}x${ah}+${ax}+${ay}"
  outer_w=$((fl + w + fr)) outer_h=$((ft + h + fb))
  if ((outer_w <= aw && outer_h <= ah)); then
    # Centred by the frame: the room left and right (above and below) differs by a pixel at most.
    left=$((x - fl - ax)) right=$((ax + aw - (x + w + fr))) top=$((y - ft - ay)) bottom=$((ay + ah - (y + h + fb)))
    ((left >= 0 && right >= 0 && top >= 0 && bottom >= 0)) || fail "$c: the framed window is not inside the work area"
    ((left - right <= 1 && right - left <= 1 && top - bottom <= 1 && bottom - top <= 1)) ||
      fail "$c: not centred: ${left} left, ${right} right, ${top} above, ${bottom} below"
  fi
  screenshot "$wm-$size-$dpi" >/dev/null
  # Quit, clicked where it shows: it ends the program.
  xdotool mousemove $((bl + 1215 * 5 / tpp)) $((bt + 375 * 5 / tpp)) click 1
  expect_exit 5 0
  report+=("$wm/$size/$dpi: +${x}+${y}")
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  [[ -n "$WM_PID" ]] && { wait "$WM_PID" 2>/dev/null || true; }
  XVFB_PID="" WM_PID=""
done
pass "the setup window centred in the work area where it fits, its buttons on screen where it does not: ${report[*]}"
