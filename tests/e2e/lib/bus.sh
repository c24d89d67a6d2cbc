# The session bus of a case, and the configuration of every bus a case starts. Sourced by lib.sh.
# shellcheck shell=bash disable=SC2034 # BUS_CONFIG is read by the cases

BUS_PID=""
BUS_CONFIG=""

# write_bus_config: BUS_CONFIG, the configuration of every session bus a case starts (its own,
# and those that dbus-run-session starts for a window manager, a compositor or another user). It
# names no service folder but the case's own, empty one: the machine's session services (a
# desktop's screen saver, its settings daemons) are not started on a case's bus, so what they
# would do, such as write into the case's HOME, plays no part, and a case runs the same whatever
# else the machine has.
write_bus_config() {
  BUS_CONFIG="$WORK/bus.conf"
  mkdir -p "$WORK/bus-services"
  cat >"$BUS_CONFIG" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$WORK/bus-services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
}

# start_session_bus: a session bus of the case's own, as a desktop session has (SDL asks it to
# keep the screen saver off and for input methods), in DBUS_SESSION_BUS_ADDRESS for every program
# the case starts. With none, libdbus would start one for each X display (dbus-launch), which
# outlives the case and leaves its address in ~/.dbus/session-bus/.
start_session_bus() {
  : >"$WORK/bus"
  dbus-daemon --config-file="$BUS_CONFIG" --nofork --nopidfile --address="unix:path=$WORK/bus.socket" \
    --print-address=3 3>"$WORK/bus" >/dev/null 2>&1 &
  BUS_PID=$!
  wait_until 20 test -s "$WORK/bus" || fail "dbus-daemon did not start a session bus"
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$WORK/bus")
  export DBUS_SESSION_BUS_ADDRESS
}
