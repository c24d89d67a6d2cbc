#!/usr/bin/env bash
# Under sway as players run it (headless, 1280x1024, no rule floating any window), on SDL's video
# driver DRIVER (the first argument: wayland, or x11 through Xwayland): the setup window, the
# confirmation window and the message box are dialogs of their design size (on Wayland with the
# setup window as parent), which sway floats at that size, centred on the output, where it would
# tile them; the keys take the setup from one to the next.
. "$(dirname "$0")/private_ns.sh"
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/wayland_lib.sh"
e2e_setup

DRIVER=${1:?"SDL's video driver: wayland or x11"}
CASE="$CASE-$DRIVER"
start_sway 1280x1024 --tiling
sway_launch "$DRIVER"
# What the program asks of the compositor, in its standard error: the dialogs' parent.
[[ "$DRIVER" == wayland ]] && KIV_LAUNCH+=(WAYLAND_DEBUG=client)
# The settings folder blocked (a file stands where it goes): Ok shows a message box.
: >"$XDG_CONFIG_HOME/kiv"
start_kiv
# The design sizes at 96 dpi (15 twips a pixel): 5715 x 5310 and 6030 x 3465 twips.
sway_expect_floating Enumeration 381 354
wait_until 15 sway_focused Enumeration || fail "the setup window did not get the focus"
sleep 0.5 # its first frames
wl_input key Return
sway_expect_floating "Confirm Setup Configuration" 402 231
wait_until 15 sway_focused "Confirm Setup Configuration" || fail "the confirmation window did not get the focus"
wl_input key Escape
wait_until 15 sway_gone "Confirm Setup Configuration" || fail "Escape left the confirmation window up"
wait_until 15 sway_focused Enumeration || fail "the setup window did not get the focus back after Escape"
sleep 0.3
# Shown again, it floats again; Enter on its first control presses Ok, whose save fails.
wl_input key Return
sway_expect_floating "Confirm Setup Configuration" 402 231
wait_until 15 sway_focused "Confirm Setup Configuration" || fail "the confirmation window did not get the focus again"
sleep 0.3
wl_input key Return
sway_expect_floating kiv 0 0
wait_until 15 sway_focused kiv || fail "the message box did not get the focus"
kiv_ended && fail "the program ended at the message box"
if [[ "$DRIVER" == wayland ]]; then
  # Each showing of a dialog names the setup window's toplevel (the one of its size) its parent:
  # the confirmation window twice, the box once.
  setup=$(grep -oE 'xdg_toplevel@[0-9]+\.set_min_size\(381, 354\)' "$WORK/stderr" | head -n1 | sed 's/\..*//')
  [[ -n "$setup" ]] || fail "the setup window's toplevel was never given its size"
  parented=$(grep -cF ".set_parent($setup)" "$WORK/stderr" || true)
  echo "dialogs shown with the setup window ($setup) as parent: $parented"
  ((parented >= 3)) || fail "the dialogs were shown $parented times with the setup window as parent, not 3"
fi
pass "on the $DRIVER driver sway floats the setup window, the confirmation window (twice) and the message box, each at its size and centred"
