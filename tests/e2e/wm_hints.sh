#!/usr/bin/env bash
# Under a window manager (openbox) the windows offer what their design offers: the setup window
# a close box and a border (of a fixed size, as every window with controls), the confirmation
# window neither; a minimise or maximise
# the setup window's design has no button for is undone, a close the confirmation window has
# none for cancels; the game window keeps everything.
. "$(dirname "$0")/lib.sh"
e2e_setup

start_x 1024x768 --wm
xdotool mousemove 2 2

actions() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null; }
motif() { xprop -id "$1" _MOTIF_WM_HINTS 2>/dev/null | sed 's/.* = //'; }
has() { [[ "$1" == *"_NET_WM_ACTION_$2"* ]]; }
# openbox writes the allowed actions once it manages the window.
managed() { actions "$1" | grep ACTION_ >/dev/null; }

start_kiv
setup=$(find_window "Enumeration") || fail "the setup window did not open"
wait_until 10 managed "$setup" || fail "openbox did not manage the setup window"
sleep 0.3
a=$(actions "$setup")
echo "Enumeration: $(motif "$setup") / $a"
# Motif hints: functions move, resize, close; decorations border, resize handle, title, menu.
[[ "$(motif "$setup")" == "0x3, 0x26, 0x1e, 0x0, 0x0" ]] || fail "setup window's Motif hints are $(motif "$setup")"
has "$a" CLOSE || fail "the setup window offers no close: $a"
# Its border is the resizable kind, but its size is fixed (equal minimum and maximum sizes, as
# tiling managers need to float it): openbox offers no resize.
has "$a" RESIZE && fail "the setup window can be resized: $a"
# openbox offers minimise whatever the hints say; minimising is undone at once.
xdotool windowminimize "$setup"
sleep 0.5
wait_until 30 sh -c "xwininfo -id $setup | grep -q IsViewable" || fail "the setup window stayed minimised"
# A double click on its title bar maximises in openbox a window that may be: this one keeps its size.
read -r x y w h < <(geometry "$setup")
xdotool mousemove $((x + 100)) $((y - 8)) click --repeat 2 --delay 80 1
sleep 0.7
xdotool mousemove 2 2
read -r _ _ w2 h2 < <(geometry "$setup")
echo "setup window ${w}x${h}, after a double click on its title bar ${w2}x${h2}"
[[ "${w2}x${h2}" == "${w}x${h}" ]] || fail "the setup window was maximised to ${w2}x${h2}"
xprop -id "$setup" _NET_WM_STATE | grep -q MAXIMIZED && fail "the setup window stays maximised"

choose_windowed "$setup"
click_control "$setup" "$PLAY_BUTTON"
confirm=$(find_window "Confirm Setup Configuration") || fail "Play ! did not open the confirmation window"
wait_until 10 managed "$confirm" || fail "openbox did not manage the confirmation window"
sleep 0.3
a=$(actions "$confirm")
echo "Confirm Setup Configuration: $(motif "$confirm") / $a"
# Functions move alone; decorations border and title.
[[ "$(motif "$confirm")" == "0x3, 0x4, 0xa, 0x0, 0x0" ]] || fail "confirmation window's Motif hints are $(motif "$confirm")"
has "$a" RESIZE && fail "the confirmation window can be resized: $a"
has "$a" MAXIMIZE && fail "the confirmation window can be maximised: $a"
# openbox offers a close anyway: Alt+F4 (through openbox, not sent to the window) cancels, as
# Escape does; back to the setup window, nothing saved.
# Alt+F4 goes to the active window: the key waits until openbox has made it the confirmation
# window (on a loaded machine one activation may not take). Now and then openbox lets the chord
# through to the window as plain keys (seen on a loaded machine, the program then gets Alt and
# F4): pressed again as a player would, a few times at most.
is_active() { [[ "$(xdotool getactivewindow 2>/dev/null)" == "$1" ]]; }
activate() { xdotool windowactivate "$1" 2>/dev/null || true; is_active "$1"; }
for try in 1 2 3; do
  wait_until 10 activate "$confirm" || fail "openbox did not activate the confirmation window"
  xdotool key alt+F4
  wait_until 2 window_gone "$confirm" && break
done
window_gone "$confirm" || fail "Alt+F4 did not close the confirmation window ($try tries)"
sleep 0.3
kiv_ended && fail "Alt+F4 on the confirmation window ended the program"
xwininfo -id "$setup" | grep -q IsViewable || fail "the setup window went with the confirmation window"
[[ -f "$SETTINGS" ]] && fail "closing the confirmation window saved the settings"

click_control "$setup" "$PLAY_BUTTON"
confirm=$(find_window "Confirm Setup Configuration") || fail "Play ! did not open the confirmation window again"
wait_settled "$confirm" "the confirmation window"
xdotool key --window "$confirm" Return
game=$(find_window "Frames Per Second: [0-9]+") || fail "Ok did not start a windowed game"
wait_until 10 managed "$game" || fail "openbox did not manage the game window"
a=$(actions "$game")
echo "game: $(motif "$game") / $a"
for action in CLOSE MINIMIZE MAXIMIZE_HORZ RESIZE; do
  has "$a" "$action" || fail "the game window lost $action: $a"
done
press_escape "$game"
expect_exit 5 0
pass "Motif hints as designed; openbox offers close but no resize on the setup window (its size is fixed), neither resize nor maximise on the confirmation window (its close cancels), everything on the game window"
