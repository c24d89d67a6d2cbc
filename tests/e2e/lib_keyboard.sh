# The player's keyboard on a desktop: which window has the X focus as the setup window, the
# confirmation window, a message box and the game come and go, and every step taken with keys
# alone. Sourced after lib.sh by the cases that run it on a display of their own (X servers with
# each window manager, Xwayland under a Wayland compositor): DISPLAY is set and the desktop's
# manager, if any, runs.
# shellcheck shell=bash

# focus_name: the window with the focus, by the names the flow gave its windows, for messages.
focus_name() {
  local f
  f=$(x_focus)
  case "$f" in
    "${FLOW_SETUP:-}") echo "the setup window" ;;
    "${FLOW_CONFIRM:-}") echo "the confirmation window" ;;
    "${FLOW_BOX:-}") echo "the message box" ;;
    "${FLOW_GAME:-}") echo "the game window" ;;
    none) echo "none" ;;
    *) echo "window $f ($(xdotool getwindowname "$f" 2>/dev/null || echo unnamed))" ;;
  esac
}

# flow_mapped KIND ID: called by keyboard_flow once each window of KIND (setup, confirm or box) has
# mapped and taken the focus; a case that checks more of the windows defines its own.
flow_mapped() { :; }

# focus_is ID: true while window ID has the X focus.
focus_is() { [[ "$(x_focus)" == "$1" ]]; }

# expect_focus ID WHAT WHEN: window ID (called WHAT) gets the focus within 10 s; WHEN says after what.
expect_focus() {
  wait_until 10 focus_is "$1" || fail "[$FLOW_LABEL] $3: the focus is on $(focus_name), not on $2"
  echo "[$FLOW_LABEL] $3: the focus is on $2"
}

# DIALOG_MODAL_STATES: the _NET_WM_STATE states a modal dialog shows: modal and out of the
# taskbar, unless the desktop keeps fewer (wlroots_expect_dialog).
DIALOG_MODAL_STATES=(_NET_WM_STATE_MODAL _NET_WM_STATE_SKIP_TASKBAR)

# expect_dialog ID OWNER WHAT [modal]: window ID is a dialog transient for OWNER, with the states
# DIALOG_MODAL_STATES too when asked for modal.
expect_dialog() {
  local type state transient
  type=$(xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null || true)
  state=$(xprop -id "$1" _NET_WM_STATE 2>/dev/null || true)
  transient=$(xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # //p')
  [[ "$type" == *"= _NET_WM_WINDOW_TYPE_DIALOG" ]] || fail "[$FLOW_LABEL] $3 is not a dialog: $type"
  [[ -n "$transient" && transient -eq $2 ]] || fail "[$FLOW_LABEL] $3 is transient for '$transient', not the setup window $2"
  if [[ "${4:-}" == modal ]]; then
    local want
    for want in "${DIALOG_MODAL_STATES[@]}"; do
      [[ "$state" == *"$want"* ]] || fail "[$FLOW_LABEL] $3 lacks $want (${DIALOG_MODAL_STATES[*]}): $state"
    done
  fi
}

# keys KEY...: keys pressed and released as a keyboard sends them, to whichever window has the
# focus (so a key that lands on the wrong window shows in what follows), a little apart.
keys() {
  local k
  for k in "$@"; do
    xdotool key "$k"
    sleep 0.15
  done
}

# choose_windowed_by_keys: on the setup window (focused, its first list focused as it opens), Tab
# to the screen choice; Alt+Down opens it and Escape closes it unchanged; Down on the closed list
# chooses "Windowed" (a list that let the arrows move the focus would leave it on Quit); Space
# opens it again, Down on its last item stays there (a list that went round would take
# "Fullscreen") and Enter takes it.
choose_windowed_by_keys() { keys Tab Tab Tab alt+Down Escape Down space Down Return; }

# expect_game_and_escape WHEN: the windowed game opens with the focus, and Escape ends it with 0.
expect_game_and_escape() {
  FLOW_GAME=$(find_window "Frames Per Second: [0-9]+") || fail "[$FLOW_LABEL] $1 did not start the game"
  expect_focus "$FLOW_GAME" "the game window" "the game window mapped after $1"
  keys Escape
  expect_exit 10 0
}

# keyboard_flow LABEL: the whole flow on the current display; LABEL names the desktop in messages.
# The first run has its settings folder blocked (a file stands where it goes), so its Ok shows a
# message box before the game; the second saves.
keyboard_flow() {
  FLOW_LABEL=$1
  FLOW_SETUP="" FLOW_CONFIRM="" FLOW_BOX="" FLOW_GAME=""
  rm -rf "$XDG_CONFIG_HOME/kiv"
  : >"$XDG_CONFIG_HOME/kiv"
  # The pointer away from the windows: a focus that follows the mouse must not decide anything.
  # (FLOW_POINTER: "X Y" elsewhere, for a manager whose focus is the pointer's.)
  # shellcheck disable=SC2086
  xdotool mousemove ${FLOW_POINTER:-1 1}
  start_kiv
  FLOW_SETUP=$(find_window "Enumeration") || fail "[$FLOW_LABEL] the setup window did not open"
  expect_focus "$FLOW_SETUP" "the setup window" "the setup window mapped"
  flow_mapped setup "$FLOW_SETUP"
  wait_settled "$FLOW_SETUP" "[$FLOW_LABEL] the setup window"
  choose_windowed_by_keys
  # Enter on a list presses the default button, "Play !".
  keys Return
  FLOW_CONFIRM=$(find_window "Confirm Setup Configuration") || fail "[$FLOW_LABEL] Enter did not open the confirmation window"
  expect_dialog "$FLOW_CONFIRM" "$FLOW_SETUP" "the confirmation window" modal
  expect_focus "$FLOW_CONFIRM" "the confirmation window" "the confirmation window mapped"
  flow_mapped confirm "$FLOW_CONFIRM"
  wait_settled "$FLOW_CONFIRM" "[$FLOW_LABEL] the confirmation window"

  # Tab from the check box to Cancel (its mark kept as a picture), and Enter presses it: back to
  # the setup window.
  keys Tab
  sleep 0.2 # a pause: the mark shows from a later frame, and the picture is only kept, not compared
  screenshot cancel-focused "$FLOW_CONFIRM" >/dev/null
  keys Return
  wait_until 10 window_gone "$FLOW_CONFIRM" || fail "[$FLOW_LABEL] Enter on the focused Cancel left the confirmation window up"
  kiv_ended && fail "[$FLOW_LABEL] Enter on the focused Cancel ended the program"
  expect_focus "$FLOW_SETUP" "the setup window" "Cancel"

  # Escape cancels too.
  keys Return
  FLOW_CONFIRM=$(find_window "Confirm Setup Configuration") || fail "[$FLOW_LABEL] Enter did not open the confirmation window again"
  expect_dialog "$FLOW_CONFIRM" "$FLOW_SETUP" "the confirmation window shown again" modal
  expect_focus "$FLOW_CONFIRM" "the confirmation window" "the confirmation window mapped again"
  flow_mapped confirm "$FLOW_CONFIRM"
  keys Escape
  wait_until 10 window_gone "$FLOW_CONFIRM" || fail "[$FLOW_LABEL] Escape left the confirmation window up"
  expect_focus "$FLOW_SETUP" "the setup window" "Escape"
  [[ -f "$XDG_CONFIG_HOME/kiv" ]] || fail "[$FLOW_LABEL] Cancel or Escape touched the settings"

  # Tab to Cancel and Shift+Tab back to the check box, Space ticks it, and Enter on it presses the
  # default button, Ok: the save fails, a message box over the setup window says so, Enter
  # dismisses it and the game starts.
  keys Return
  FLOW_CONFIRM=$(find_window "Confirm Setup Configuration") || fail "[$FLOW_LABEL] Enter did not open the confirmation window a third time"
  expect_focus "$FLOW_CONFIRM" "the confirmation window" "the confirmation window mapped a third time"
  flow_mapped confirm "$FLOW_CONFIRM"
  keys Tab shift+Tab space Return
  wait_until 10 has_message_box || fail "[$FLOW_LABEL] no message box after the failed save"
  FLOW_BOX=$(( $(message_box) )) # decimal, as xdotool names windows
  expect_dialog "$FLOW_BOX" "$FLOW_SETUP" "the message box"
  expect_focus "$FLOW_BOX" "the message box" "the message box mapped"
  flow_mapped box "$FLOW_BOX"
  wait_settled "$FLOW_BOX" "[$FLOW_LABEL] the message box"
  sleep 0.3 # a pause, as in dismiss_box: the box takes a Return only a moment after it has drawn
  keys Return
  expect_game_and_escape "the message box"

  # Again with the folder free. One Return sent to the setup window as `xdotool key --window`
  # does (its release goes, synthetic, to the setup window once the confirmation window has the
  # focus, and the server keeps the key down): "Play !" opens the confirmation window, which
  # does not take that held key as a press of Ok, nor its autorepeat (from 660 ms on).
  rm -f "$XDG_CONFIG_HOME/kiv"
  FLOW_SETUP="" FLOW_CONFIRM="" FLOW_BOX="" FLOW_GAME=""
  start_kiv
  FLOW_SETUP=$(find_window "Enumeration") || fail "[$FLOW_LABEL] the setup window did not open again"
  expect_focus "$FLOW_SETUP" "the setup window" "the setup window mapped again"
  flow_mapped setup "$FLOW_SETUP"
  wait_settled "$FLOW_SETUP" "[$FLOW_LABEL] the setup window"
  choose_windowed_by_keys
  xdotool windowfocus --sync "$FLOW_SETUP"
  xdotool key --window "$FLOW_SETUP" Return
  FLOW_CONFIRM=$(find_window "Confirm Setup Configuration") || fail "[$FLOW_LABEL] Enter did not open the confirmation window in the second run"
  expect_focus "$FLOW_CONFIRM" "the confirmation window" "the confirmation window mapped in the second run"
  flow_mapped confirm "$FLOW_CONFIRM"
  sleep 1.5 # a pause, not an event: long enough for the held key's autorepeat to start
  [[ -e "$SETTINGS" ]] && fail "[$FLOW_LABEL] one Return pressed \"Play !\" and Ok: the settings were saved"
  window_gone "$FLOW_CONFIRM" && fail "[$FLOW_LABEL] one Return pressed \"Play !\" and the confirmation window went"
  # The key let go of: the first Space ticks the check box, focused without a mark as the window
  # opened, and Enter on it presses Ok, which saves.
  xdotool keyup Return
  keys space Return
  expect_game_and_escape "Ok"
  expect_settings 1 0 0 0 1
}
