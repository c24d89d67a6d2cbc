#!/usr/bin/env bash
# A case leaves the machine as it found it. The program finds the case's own session bus, so
# that libdbus autolaunches none (a dbus-daemon per X display that outlived the case and left its
# address in ~/.dbus/session-bus/). And the library's cleanup fails a case that leaves a process
# of its own running, naming it, and ends it: here a case that leaves a forked dbus-daemon and a
# sleep behind.
. "$(dirname "$0")/lib.sh"
e2e_setup

start_x 1024x768
: >"$WORK/started"
start_kiv
find_window "Enumeration" >/dev/null || fail "the setup window did not open"
sleep 1 # past the program's start-up, when SDL reaches for the bus

# bus_pids: the process of each connection on the case's session bus.
bus_pids() {
  local name
  for name in $(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.ListNames | awk -F'"' '/string ":/ { print $2 }'); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" 2>/dev/null | awk '/uint32/ { print $2 }'
  done
}
grep -qx "$KIV_PID" <(bus_pids) || fail "the program is not on the case's session bus ($DBUS_SESSION_BUS_ADDRESS)"
machine=$(cat /etc/machine-id 2>/dev/null || cat /var/lib/dbus/machine-id)
written=$(find "$HOME/.dbus/session-bus" -name "$machine-${DISPLAY#:}" -newer "$WORK/started" 2>/dev/null || true)
[[ -z "$written" ]] || fail "a session bus was autolaunched for $DISPLAY: $written"
click_control "$(find_window "Enumeration")" "$QUIT_BUTTON"
expect_exit 10 0

# A case that leaves two processes of its own running.
cat >"$WORK/leaky.sh" <<EOF
. "$(cd "$(dirname "$0")" && pwd)/lib.sh"
e2e_setup
dbus-daemon --session --fork --nopidfile --address="unix:path=\$WORK/leaked.socket" --print-pid=3 3>"$WORK/leaked"
sleep 600 >/dev/null 2>&1 &
echo "\$!" >>"$WORK/leaked"
EOF
rc=0
CASE_ERR="$WORK/leaky.err"
bash "$WORK/leaky.sh" >/dev/null 2>"$CASE_ERR" || rc=$?
echo "--- the leaky case said:" >&2
cat "$CASE_ERR" >&2
[[ $rc == 1 ]] || fail "a case that left processes running ended with status $rc, expected 1"
grep -q "the case left 2 processes running" "$CASE_ERR" || fail "the cleanup did not say that two processes were left"
mapfile -t leaked <"$WORK/leaked"
(( ${#leaked[@]} == 2 )) || fail "the leaky case did not start its two processes: ${leaked[*]}"
for pid in "${leaked[@]}"; do
  grep -q "^  $pid " "$CASE_ERR" || fail "the cleanup did not name process $pid"
  wait_until 10 process_ended "$pid" || fail "process $pid left by the case still runs"
done

pass "the program is on the case's session bus, none autolaunched; a case that left a dbus-daemon and a sleep failed, naming both, and they ended"
