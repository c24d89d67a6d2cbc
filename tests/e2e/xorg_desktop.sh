#!/usr/bin/env bash
# The keyboard flow of the desktop cases under one of the window managers players have (the first
# argument), on Xorg with the dummy driver, then a full-screen game at a smaller mode started by
# keys and ended by Escape with the desktop's mode back. Each window with controls is a dialog of
# a fixed size (equal minimum and maximum sizes, which tiling managers float at their size) and
# shows at that size: the setup window centred on the screen, the confirmation window and the
# message box centred over it, however the manager places new windows. The full-screen game
# covers the switched screen, also where the manager does not offer full screen (twm).
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/lib_keyboard.sh"
e2e_setup

WM=${1:?"the window manager: one of $WINDOW_MANAGERS"}
CASE="$CASE-$WM"
start_xorg 1280x1024 --no-wm
start_wm "$WM"
# On a desktop some program has used the Motif hints by now, and named their property; SDL sets a
# window's border through it only where it is named, and otherwise marks the window transient for
# the root window, which bspwm floats. (xprop names a property by setting it.)
xprop -root -f _MOTIF_WM_HINTS 32c -set _MOTIF_WM_HINTS 0
xprop -root -remove _MOTIF_WM_HINTS

# The setup window and the confirmation window at their design sizes, at 96 dpi: 15 twips a pixel.
SETUP_SIZE="381 354"
CONFIRM_SIZE="402 231"

# size_hints ID: "MINW MINH MAXW MAXH" of the window's WM_NORMAL_HINTS, 0 for a size not given.
size_hints() {
  xprop -id "$1" WM_NORMAL_HINTS 2>/dev/null | awk '/minimum size:/ { mw = $(NF - 2); mh = $NF }
    /maximum size:/ { xw = $(NF - 2); xh = $NF } END { print mw + 0, mh + 0, xw + 0, xh + 0 }'
}

# usable_area: "X Y W H" of the screen's work area as the manager states it, else the screen.
usable_area() {
  local area
  area=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/^_NET_WORKAREA(CARDINAL) = \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\).*/\1 \2 \3 \4/p')
  echo "${area:-0 0 $SCREEN_W $SCREEN_H}"
}

# centred_within TOLERANCE X Y W H AX AY AW AH: true when the centre of the rectangle (X Y W H) lies
# within TOLERANCE pixels of the centre of (AX AY AW AH) along both axes.
centred_within() {
  local t=$1 dx dy
  dx=$(((2 * $2 + $4) - (2 * $6 + $8)))
  dy=$(((2 * $3 + $5) - (2 * $7 + $9)))
  ((dx <= 2 * t && dx >= -2 * t && dy <= 2 * t && dy >= -2 * t))
}

# sized ID W H: true when the window's client area is W x H.
sized() {
  local g
  read -r -a g <<<"$(geometry "$1")"
  [[ "${g[2]} ${g[3]}" == "$2 $3" ]]
}

# centred_over ID OWNER: true when the window's centre is within 32 pixels (a title bar) of its owner's.
centred_over() {
  # shellcheck disable=SC2046
  centred_within 32 $(geometry "$1") $(geometry "$2")
}

# centred_on_screen ID: true when the window's centre is within 32 pixels of the work area's (the
# manager's frame, which a manager may state only once the window shows, counts in its place).
centred_on_screen() {
  # shellcheck disable=SC2046
  centred_within 32 $(geometry "$1") $(usable_area)
}

# expect_fixed_size ID WHAT [W H]: the window's minimum and maximum sizes are both its client size
# (W x H when given), and it shows at that size.
expect_fixed_size() {
  local g hints
  read -r -a g <<<"$(geometry "$1")"
  local w=${3:-${g[2]}} h=${4:-${g[3]}}
  hints=$(size_hints "$1")
  [[ "$hints" == "$w $h $w $h" ]] ||
    fail "[$FLOW_LABEL] $2's size hints are '$hints' (minimum, maximum), not its size $w x $h twice"
  wait_until 10 sized "$1" "$w" "$h" ||
    fail "[$FLOW_LABEL] $2 shows at $(geometry "$1") (X Y W H), not at its size $w x $h"
}

# The checks of each window as the keyboard flow maps it.
flow_mapped() {
  case "$1" in
    setup)
      # shellcheck disable=SC2086
      expect_fixed_size "$2" "the setup window" $SETUP_SIZE
      wait_until 10 centred_on_screen "$2" ||
        fail "[$FLOW_LABEL] the setup window is at $(geometry "$2"), not centred in the work area $(usable_area)"
      ;;
    confirm | box)
      local what="the confirmation window"
      [[ "$1" == box ]] && what="the message box"
      if [[ "$1" == confirm ]]; then
        # shellcheck disable=SC2086
        expect_fixed_size "$2" "$what" $CONFIRM_SIZE
      else
        expect_fixed_size "$2" "$what"
      fi
      wait_until 10 centred_over "$2" "$FLOW_SETUP" ||
        fail "[$FLOW_LABEL] $what is at $(geometry "$2"), not centred over the setup window at $(geometry "$FLOW_SETUP")"
      ;;
  esac
}

# twm gives the focus to the window under the pointer, and to none when the pointer is over no
# window: its player's pointer rests in the middle of the screen, where the windows open.
if [[ "$WM" == twm ]]; then
  # shellcheck disable=SC2034 # keyboard_flow reads it
  FLOW_POINTER="$((SCREEN_W / 2)) $((SCREEN_H / 2))"
fi
keyboard_flow "$WM"

# Full screen at 1024x768, the confirmation skipped, started by Enter on the focused setup window.
desktop=${DESKTOP_MODE%% *}
mapfile -t modes < <(server_modes)
item=""
for i in "${!modes[@]}"; do [[ "${modes[$i]}" == "1024 768 "* ]] && { item=$i; break; }; done
[[ -n "$item" ]] || fail "the server offers no 1024x768 mode"
write_settings 1 0 1 "$item" 0
start_kiv
FLOW_SETUP=$(find_window "Enumeration") || fail "[$WM] the setup window did not open for the full-screen game"
expect_focus "$FLOW_SETUP" "the setup window" "the setup window mapped for the full-screen game"
wait_settled "$FLOW_SETUP" "[$WM] the setup window"
keys Return
wait_until 15 screen_is 1024x768 || fail "[$WM] the screen shows $(current_mode), expected 1024x768"
wait_until 10 fullscreen_window >/dev/null || fail "[$WM] no full-screen game window"
FLOW_GAME=$(fullscreen_window)
covers() { [[ "$(geometry "$FLOW_GAME" 2>/dev/null)" == "0 0 1024 768" ]]; }
wait_until 10 covers || fail "[$WM] the full-screen game is at $(geometry "$FLOW_GAME") (X Y W H), not over the 1024x768 screen"
expect_focus "$FLOW_GAME" "the game window" "the full-screen game started"
screenshot fullscreen >/dev/null
keys Escape
expect_exit 10 0
wait_until 30 screen_is "$desktop" || fail "[$WM] Escape left the screen at $(current_mode), not the desktop's $desktop"
pass "under $WM the dialogs show at their size, centred, the keyboard alone confirms, cancels and plays, and the full-screen game covers the 1024x768 screen and gives $desktop back"
