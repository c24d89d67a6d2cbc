#!/usr/bin/env bash
# The setup window follows the desktop's scale (Xft.dpi): its size and its text grow with the
# dpi, 381x354 at 96 dpi, 762x708 at 192.
. "$(dirname "$0")/lib.sh"
e2e_setup

command -v xrdb >/dev/null || fail "xrdb is missing (tools/install-deps.sh installs it)"
start_x 1024x768
xdotool mousemove 2 2

# text_height FILE LEFT TOP WIDTH HEIGHT: rows from the first to the last with dark pixels in
# that part of the picture.
text_height() {
  convert "$1" -crop "${4}x${5}+${2}+${3}" +repage txt:- 2>/dev/null |
    awk -F'[(),: ]+' 'NR > 1 && $3 < 100 && $4 < 100 && $5 < 100 {
        if (min == "" || $2 < min) min = $2; if (max == "" || $2 > max) max = $2 }
      END { if (min == "") print 0; else print max - min + 1 }'
}

declare -A height
for case in "96 381 354" "144 572 531" "192 762 708"; do
  read -r dpi want_w want_h <<<"$case"
  if [[ "$dpi" == 96 ]]; then xrdb -nocpp -remove; else echo "Xft.dpi: $dpi" | xrdb -nocpp -merge; fi
  start_kiv
  setup=$(find_window "Enumeration") || fail "the setup window did not open at $dpi dpi"
  wait_settled "$setup" "the setup window"
  read -r _ _ w h < <(geometry "$setup")
  grab "$setup" "$WORK/setup-$dpi.png"
  screenshot "setup-$dpi" "$setup" >/dev/null
  # The label "Display Adapter", from a little above it to a little below, for descenders.
  read -r label_l label_t label_w label_h <<<"$(design_rect "lblmisc(0)")"
  height[$dpi]=$(text_height "$WORK/setup-$dpi.png" "$(twips_px "$label_l" "$dpi")" "$(twips_px $((label_t - 80)) "$dpi")" \
    "$(twips_px "$label_w" "$dpi")" "$(twips_px $((label_h + 105)) "$dpi")")
  echo "$dpi dpi: window ${w}x${h}, text ${height[$dpi]} px high"
  [[ "${w}x${h}" == "${want_w}x${want_h}" ]] || fail "at $dpi dpi the setup window is ${w}x${h}, expected ${want_w}x${want_h}"
  click_control "$setup" "$QUIT_BUTTON"
  expect_exit 5 0
done
# The text's height scales with the dpi, within a pixel or two of rounding at each size.
((height[96] >= 9 && height[96] <= 14)) || fail "at 96 dpi the text is ${height[96]} px high"
(( height[144] * 2 >= height[96] * 3 - 4 && height[144] * 2 <= height[96] * 3 + 4 )) ||
  fail "at 144 dpi the text is ${height[144]} px high, at 96 dpi ${height[96]}"
(( height[192] >= height[96] * 2 - 2 && height[192] <= height[96] * 2 + 2 )) ||
  fail "at 192 dpi the text is ${height[192]} px high, at 96 dpi ${height[96]}"
pass "setup window 381x354 / 572x531 / 762x708 and text ${height[96]} / ${height[144]} / ${height[192]} px at 96 / 144 / 192 dpi"
