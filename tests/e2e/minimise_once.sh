#!/usr/bin/env bash
# Window managers that offer a minimise button the setup window's design has none for (openbox
# and KWin, whatever the Motif hints say): each minimise is undone, with one request to the
# manager, sent when it reports the window minimised, and none repeated afterwards.
. "$(dirname "$0")/lib.sh"
e2e_setup

command -v xev >/dev/null || fail "xev is missing (tools/install-deps.sh installs x11-utils)"

# activation_requests: how many activation requests for the setup window the root has seen so far (xev
# watches the root's substructure, which the requests are sent to).
activation_requests() {
  awk -v w="window $setup_hex," '/^ClientMessage/ { on = index($0, w) > 0; next }
    on && /_NET_ACTIVE_WINDOW/ { n++ } { on = 0 } END { print n + 0 }' "$WORK/xev.log"
}
minimised() { xprop -id "$setup" WM_STATE 2>/dev/null | grep -q "Iconic"; }
shown() { xwininfo -id "$setup" | grep -q IsViewable && ! minimised; }

times=5
report=()
for wm in openbox kwin_x11; do
  start_x 1024x768
  start_wm "$wm"
  xdotool mousemove 2 2
  start_kiv
  setup=$(find_window "Enumeration") || fail "$wm: the setup window did not open"
  setup_hex=$(printf '0x%x' "$setup")
  wait_settled "$setup" "$wm: the setup window"
  xev -root -event substructure >"$WORK/xev.log" 2>&1 &
  xev_pid=$!
  sleep 0.3
  for ((i = 1; i <= times; ++i)); do
    xdotool windowminimize "$setup"
    wait_until 10 shown || fail "$wm: minimise $i was not undone"
    sleep 0.3
  done
  # Long enough for any timer to ask again: nothing more comes.
  sleep 1
  kill "$xev_pid"
  wait "$xev_pid" 2>/dev/null || true
  n=$(activation_requests)
  echo "$wm: $times minimises undone with $n activation requests"
  ((n == times)) || fail "$wm: $n activation requests for $times minimises, expected one each"
  click_control "$setup" "$QUIT_BUTTON"
  expect_exit 5 0
  report+=("$wm: $n requests for $times minimises")
  # KWin's session bus goes with its process group, so that no daemon outlives the case.
  if [[ -n "$WM_GROUP" ]]; then kill -- -"$WM_GROUP" 2>/dev/null || true; fi
  kill "$WM_PID" 2>/dev/null || true
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID="" WM_PID="" WM_GROUP=""
done
pass "each minimise undone once, with no request repeated: ${report[*]}"
