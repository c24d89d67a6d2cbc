#!/usr/bin/env bash
# Every open list sits right under its box and is as wide as it, the adapter list too, whose
# items are padded to 512 characters.
. "$(dirname "$0")/lib.sh"
e2e_setup

start_x 1024x768
xdotool mousemove 2 2
start_kiv
setup=$(find_window "Enumeration") || fail "the setup window did not open"
wait_settled "$setup" "the setup window"

# span LEFT TOP WIDTH HEIGHT: "MINX MAXX" of the pixels in the band of client pixels (just below
# a box) that are not the window's background.
span() {
  grab "$setup" "$WORK/open.png"
  convert "$WORK/open.png" -crop "${3}x${4}+${1}+${2}" +repage txt:- 2>/dev/null |
    awk -F'[(),: ]+' -v left="$1" 'NR > 1 && !($3 == 240 && $4 == 240 && $5 == 240) {
        x = $1 + left; if (min == "" || x < min) min = x; if (max == "" || x > max) max = x }
      END { print min, max }'
}

# name, the box's name in the design
for box in "adapters cmbAdapters" "renderers cmbDevice" "screen $SCREEN_COMBO"; do
  read -r name control <<<"$box"
  read -r left top width height <<<"$(design_rect "$control")"
  open_list "$setup" "$control"
  # The band of the first item, across the whole window.
  read -r win_w _ < <(geometry "$setup" | awk '{ print $3, $4 }')
  read -r min max < <(span 0 $(($(twips_px $((top + height))) + 3)) "$win_w" 14)
  screenshot "$name-open" "$setup" >/dev/null
  want_min=$(twips_px "$left") want_max=$(($(twips_px $((left + width))) - 1))
  echo "$name list: columns $min..$max, box $want_min..$want_max"
  ((min >= want_min - 1 && min <= want_min + 1 && max >= want_max - 1 && max <= want_max + 1)) ||
    fail "the $name list spans columns $min..$max, its box $want_min..$want_max"
  # A click on an empty spot closes the list.
  click_in "$setup" 5 345
  wait_until 10 list_closed "$setup" "$control" || fail "a click on an empty spot left the $name list open"
done
click_control "$setup" "$QUIT_BUTTON"
expect_exit 5 0
pass "each open list is as wide as its box, right under it"
