#!/usr/bin/env bash
# Every open list sits right under its box and is as wide as it, the adapter list too, whose
# items are padded to 512 characters.
. "$(dirname "$0")/lib.sh"

start_x 1024x768
xdotool mousemove 2 2
start_kiv
setup=$(find_window "Enumeration") || fail "the setup window did not open"
sleep 0.5

# span LEFT TOP WIDTH HEIGHT: "MINX MAXX" of the pixels in the band of client pixels (just below
# a box) that are not the window's background.
span() {
  grab "$setup" "$WORK/open.png"
  convert "$WORK/open.png" -crop "${3}x${4}+${1}+${2}" +repage txt:- 2>/dev/null |
    awk -F'[(),: ]+' -v left="$1" 'NR > 1 && !($3 == 240 && $4 == 240 && $5 == 240) {
        x = $1 + left; if (min == "" || x < min) min = x; if (max == "" || x > max) max = x }
      END { print min, max }'
}

# name, the box in twips (left top width height)
for box in "adapters 360 1920 4455 315" "renderers 360 2640 4455 315" "screen 360 4200 2895 315"; do
  read -r name left top width height <<<"$box"
  click_twips "$setup" "$left" "$top" "$width" "$height"
  sleep 0.3 # shown from the second frame after the click
  # The band of the first item, across the whole window.
  read -r min max < <(span 0 $(((top + height) / 15 + 3)) 381 14)
  screenshot "$name-open" "$setup" >/dev/null
  want_min=$((left / 15)) want_max=$(((left + width) / 15 - 1))
  echo "$name list: columns $min..$max, box $want_min..$want_max"
  ((min >= want_min - 1 && min <= want_min + 1 && max >= want_max - 1 && max <= want_max + 1)) ||
    fail "the $name list spans columns $min..$max, its box $want_min..$want_max"
  # A click on an empty spot closes the list.
  click_in "$setup" 5 345
  sleep 0.2
done
# shellcheck disable=SC2086
click_twips "$setup" $QUIT_BUTTON
expect_exit 5 0
pass "each open list is as wide as its box, right under it"
