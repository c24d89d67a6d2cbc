# Where the controls of the program's windows are, and clicks on them. Sourced by lib.sh.
# shellcheck shell=bash disable=SC2034 # the names of the controls are read by the cases
# The positions are the program's own design table (the controls' constructors in setup/), in
# twips; the program turns twips into pixels at 1440 / dpi, the dpi being the desktop's Xft.dpi
# (96 when the desktop sets none).

DESIGN_DIR="$E2E_DIR/../../setup"

# The setup window's controls a case clicks, by their names in the design table.
PLAY_BUTTON=Command1
QUIT_BUTTON=Command2
HIGH_SCORE_BUTTON=Command3
SCREEN_COMBO=CmbFullscreen

# design_rect CONTROL [WINDOW]: "LEFT TOP WIDTH HEIGHT" in twips of the control named CONTROL in
# the design of WINDOW (enum, the setup window, by default; accept, the confirmation window).
design_rect() {
  local rect
  rect=$(sed -n "s/.*\"$1\", {\([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)}.*/\1 \2 \3 \4/p" \
    "$DESIGN_DIR/frm_${2:-enum}.cpp" | head -n1)
  [[ -n "$rect" ]] || fail "no control named $1 in $DESIGN_DIR/frm_${2:-enum}.cpp"
  echo "$rect"
}

# desktop_dpi: the dpi the program reads from the desktop: Xft.dpi of the X resources, else 96.
desktop_dpi() {
  local dpi
  dpi=$(xrdb -query 2>/dev/null | awk -F':[ \t]*' '$1 == "Xft.dpi" { d = $2 } END { print d }' || true)
  echo "${dpi:-96}"
}

# twips_px TWIPS [DPI]: the pixel of a position in twips at DPI (the desktop's by default).
twips_px() { awk -v t="$1" -v d="${2:-$(desktop_dpi)}" 'BEGIN { printf "%d", t * d / 1440 }'; }

# click_in WINDOW X Y: a player's click at client pixel (X, Y). The pauses let the window draw a
# frame with the pointer in place before the press, as a hand would.
click_in() {
  xdotool mousemove --window "$1" "$2" "$3"
  sleep 0.15
  xdotool click 1
  sleep 0.25
}

# click_twips WINDOW LEFT TOP WIDTH HEIGHT: clicks the middle of a control placed in twips.
click_twips() {
  local dpi
  dpi=$(desktop_dpi)
  click_in "$1" "$(twips_px $(($2 + $4 / 2)) "$dpi")" "$(twips_px $(($3 + $5 / 2)) "$dpi")"
}

# click_control WINDOW CONTROL [DESIGN]: clicks the middle of the control named CONTROL.
click_control() {
  local -a rect
  read -r -a rect <<<"$(design_rect "$2" "${3:-enum}")"
  click_twips "$1" "${rect[@]}"
}

# An open list, in twips at any dpi: its first item's row starts a popup's padding (8 pixels at
# 96 dpi) below the box, and its items are a text line (8.25 points, 165 twips) and the toolkit's
# item spacing (4 pixels at 96 dpi) apart.
LIST_PADDING_TWIPS=120
LIST_ITEM_TWIPS=225
LIST_TEXT_TWIPS=165

# click_list_item WINDOW COMBO ITEM: with the list of the box named COMBO open, clicks the middle
# of its item ITEM (0 the first), a little in from the list's left edge.
click_list_item() {
  local left top height
  read -r left top _ height <<<"$(design_rect "$2")"
  local dpi row
  dpi=$(desktop_dpi)
  row=$((top + height + LIST_PADDING_TWIPS + $3 * LIST_ITEM_TWIPS + LIST_TEXT_TWIPS / 2))
  click_in "$1" "$(twips_px $((left + 600)) "$dpi")" "$(twips_px "$row" "$dpi")"
}

# list_open WINDOW COMBO: true while the list of the box named COMBO shows: the rows just under
# the box, the window's background (240, 240, 240) while it is closed, are the list's.
list_open() {
  local left top width height dpi pixels
  read -r left top width height <<<"$(design_rect "$2")"
  dpi=$(desktop_dpi)
  grab "$1" "$WORK/list.png" \
    "$(twips_px "$width" "$dpi")x4+$(twips_px "$left" "$dpi")+$(($(twips_px $((top + height)) "$dpi") + 3))" || return 1
  # Read whole first: a reader that stopped at the first match could leave convert to die of
  # SIGPIPE, which pipefail would report.
  pixels=$(convert "$WORK/list.png" txt:- 2>/dev/null) || return 1
  [[ "$pixels" != *"(240,240,240"* ]]
}

# list_closed WINDOW COMBO: true while the list of the box named COMBO does not show.
list_closed() { ! list_open "$@"; }

# open_list WINDOW COMBO: clicks the box named COMBO and waits for its list to show.
open_list() {
  click_control "$1" "$2"
  wait_until 10 list_open "$1" "$2" || fail "the list of $2 did not open"
}

# choose_windowed SETUP: opens the full-screen choice and picks its second item, "Windowed".
choose_windowed() {
  open_list "$1" "$SCREEN_COMBO"
  click_list_item "$1" "$SCREEN_COMBO" 1
}
