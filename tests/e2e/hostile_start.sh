#!/usr/bin/env bash
# Hostile starts tell the real cause. Started with its standard streams closed (as some launchers
# and service managers start programs) and a reason to print (the settings path is a folder), the
# program shows its setup window and a SIGTERM ends it: the reason never goes into the X
# connection or the session bus that would otherwise take descriptor 2. SDL_VIDEODRIVER naming no
# driver says so; naming a driver that shows nothing (dummy, offscreen) is refused, not run unseen;
# too few file descriptors (RLIMIT_NOFILE 6) says that, not that the display could not be opened.
. "$(dirname "$0")/lib.sh"
e2e_setup

start_x 1024x768

# Closed standard streams.
mkdir -p "$SETTINGS"
KIV_PRELOAD=""
sanitizer_preload "$KIV_BIN"
env ${KIV_PRELOAD:+LD_PRELOAD="$KIV_PRELOAD"} "$KIV_BIN" <&- >&- 2>&- &
KIV_PID=$!
find_window "Enumeration" >/dev/null || fail "with its standard streams closed the setup window never showed"
for fd in 0 1 2; do
  [[ "$(readlink "/proc/$KIV_PID/fd/$fd")" == /dev/null ]] ||
    fail "started with its standard streams closed, descriptor $fd is $(readlink "/proc/$KIV_PID/fd/$fd"), not /dev/null"
done
kill -s TERM "$KIV_PID"
expect_exit 10 143
rmdir "$SETTINGS"

# Six descriptors, as the issue found it. UndefinedBehaviorSanitizer's check of a virtual call reads
# memory through a pipe of its own, and reports every object as having an invalid vptr where the
# descriptor table is full: the sanitized build gets the fewest descriptors more (up to four) with
# which that check can run, still too few for the display.
limit=6
sanitizer_preload "$KIV_BIN"
if [[ -n "$KIV_PRELOAD" ]]; then
  for limit in 7 8 9 10; do
    KIV_LAUNCH=(prlimit "--nofile=$limit")
    start_kiv
    wait_until "$KIV_MIN_WAIT" kiv_ended || fail "[prlimit --nofile=$limit] the program kept running"
    wait "$KIV_PID" || true
    KIV_PID=""
    grep -q "invalid vptr" "$WORK/stderr" || break
  done
fi
# launcher|the whole of standard error expected
cases=(
  "env SDL_VIDEODRIVER=nonsense|Error 1001: There is no video driver \"nonsense\" that SDL_VIDEODRIVER names; the drivers are: "
  "env SDL_VIDEODRIVER=dummy|Error 1001: The video driver \"dummy\" that SDL_VIDEODRIVER names shows nothing: unset SDL_VIDEODRIVER to play on the desktop"
  "env SDL_VIDEODRIVER=offscreen|Error 1001: The video driver \"offscreen\" that SDL_VIDEODRIVER names shows nothing: unset SDL_VIDEODRIVER to play on the desktop"
  "prlimit --nofile=$limit|Error 67: Too many files open: the program's limit of $limit open files (ulimit -n) is reached, so the display could not be opened"
)
report=()
for c in "${cases[@]}"; do
  launcher=${c%%|*}
  want=${c#*|}
  # shellcheck disable=SC2206
  KIV_LAUNCH=($launcher)
  start_kiv
  wait_until "$KIV_MIN_WAIT" kiv_ended || fail "[$launcher] the program kept running"
  rc=0
  wait "$KIV_PID" || rc=$?
  KIV_PID=""
  [[ $rc == 1 ]] || fail "[$launcher] status $rc, expected 1"
  got=$(cat "$WORK/stderr")
  [[ "$got" == "$want"* && "$got" != *$'\n'* ]] || fail "[$launcher] standard error is not the one line '$want' but:
$got"
  [[ ! -e "$SETTINGS" ]] || fail "[$launcher] settings were written"
  report+=("[$launcher] ${got#Error }")
done
pass "closed standard streams: the setup window shows and SIGTERM ends it (143); ${report[*]}"
