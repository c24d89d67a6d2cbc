#!/usr/bin/env bash
# A signal is acted on at once in every window and every wait. An idle window does not wake on a
# timer to look for one (its main thread sleeps through three seconds untouched), yet SIGTERM
# ends it (143): the setup window, the confirmation window and a message box. A save waiting for
# another copy's lock gives up on the signal: the program ends as killed by it, without the
# message that the save failed. How soon is for the benchmark (tools/bench.sh) to measure.
. "$(dirname "$0")/lib.sh"
e2e_setup

start_x 1024x768

# wakes PID SECONDS: the times the program's main thread woke up in SECONDS (its voluntary context
# switches: each sleep it came out of).
wakes() {
  local a b
  a=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/task/$1/status")
  sleep "$2"
  b=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/task/$1/status")
  echo $((b - a))
}

# idle_then_term WHERE: the window WHERE is up; after its busy second it sleeps, and SIGTERM ends it.
report=()
idle_then_term() {
  sleep 1.5 # the second after a change pumps 60 times a second
  local n
  n=$(wakes "$KIV_PID" 3)
  ((n <= 2)) || fail "$1: the idle program woke $n times in 3 s"
  kill -s TERM "$KIV_PID"
  expect_exit 10 143
  report+=("$1: $n wake-ups in 3 s, SIGTERM 143")
}

# The setup window.
write_settings 0 0 1 0 1
start_kiv
setup=$(find_window "Enumeration") || fail "the setup window did not open"
idle_then_term "setup window"

# The confirmation window over it.
start_kiv
setup=$(find_window "Enumeration") || fail "the setup window did not open"
wait_settled "$setup" "the setup window"
press_key "$setup" Return
find_window "Confirm Setup Configuration" >/dev/null || fail "Play ! did not open the confirmation window"
idle_then_term "confirmation window"

# A message box: the save fails, as the settings folder's place is taken by a file.
rm -rf "$XDG_CONFIG_HOME/kiv"
: >"$XDG_CONFIG_HOME/kiv"
start_kiv
setup=$(find_window "Enumeration") || fail "the setup window did not open"
wait_settled "$setup" "the setup window"
press_key "$setup" Return
confirm=$(find_window "Confirm Setup Configuration") || fail "Play ! did not open the confirmation window"
wait_settled "$confirm" "the confirmation window"
press_key "$confirm" Return
wait_until 15 has_message_box || fail "no message box said the save failed"
idle_then_term "message box"
rm "$XDG_CONFIG_HOME/kiv"

# A save waiting for another copy's lock, held here for as long as the case runs.
write_settings_to_rewrite 1 0 1 0 1
: >"$SETTINGS.lock"
(
  exec 9>"$SETTINGS.lock"
  flock 9
  exec sleep 600
) &
holder=$!
end_holder() { kill "$holder" 2>/dev/null || true; }
E2E_CLEANUP_HOOKS+=(end_holder)
wait_until 10 bash -c "! flock -n '$SETTINGS.lock' true" || fail "the lock was not taken"
before=$(cat "$SETTINGS")
start_kiv
setup=$(find_window "Enumeration") || fail "the setup window did not open"
wait_settled "$setup" "the setup window"
press_key "$setup" Return
sleep 0.5 # into the wait: the copy holding the lock never lets go
kill -s TERM "$KIV_PID"
expect_exit 10 143
grep -q "could not be saved" "$WORK/stderr" && fail "the save waiting for the lock said it failed: $(cat "$WORK/stderr")"
[[ "$(cat "$SETTINGS")" == "$before" ]] || fail "the settings changed"
report+=("the wait for another copy's lock: SIGTERM 143, nothing said, nothing saved")
kill "$holder"
wait "$holder" 2>/dev/null || true

pass "${report[*]}"
