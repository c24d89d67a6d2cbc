#!/usr/bin/env bash
# Started where no display opens: one clear message on standard error, naming the display asked
# for, a failure status, no crash, nothing saved. An X-only session (no WAYLAND_DISPLAY) hears
# nothing of Wayland, even without XDG_RUNTIME_DIR.
. "$(dirname "$0")/lib.sh"
e2e_setup

# A display number no server holds now: no socket and no lock file.
free=""
for n in $(seq 187 260); do
  if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then free=":$n"; break; fi
done
[[ -n "$free" ]] || fail "no free display number between :187 and :260"

unset DISPLAY WAYLAND_DISPLAY
# env arguments, then the whole of standard error expected.
cases=(
  "-u DISPLAY|Error 1001: No display found: set DISPLAY or run inside a desktop session"
  "DISPLAY=|Error 1001: No display found: set DISPLAY or run inside a desktop session"
  "DISPLAY=$free|Error 1001: The display \"$free\" that DISPLAY names could not be opened"
  "-u XDG_RUNTIME_DIR DISPLAY=$free|Error 1001: The display \"$free\" that DISPLAY names could not be opened"
  "-u XDG_RUNTIME_DIR -u DISPLAY|Error 1001: No display found: set DISPLAY or run inside a desktop session"
)
report=()
for c in "${cases[@]}"; do
  env_args=${c%%|*}
  want=${c#*|}
  rc=0
  # shellcheck disable=SC2206 # the case's env arguments, split at their spaces
  KIV_LAUNCH=(env $env_args)
  start_kiv
  wait_until 30 kiv_ended || fail "[$env_args] the program kept running without a display"
  wait "$KIV_PID" || rc=$?
  KIV_PID=""
  (( rc != 0 )) || fail "[$env_args] the program ended with status 0 without a display"
  (( rc < 128 )) || fail "[$env_args] the program died of a signal (status $rc)"
  got=$(cat "$WORK/stderr")
  [[ "$got" == "$want" ]] || fail "[$env_args] standard error is not the one line '$want' but:
$got"
  [[ ! -e "$SETTINGS" ]] || fail "[$env_args] settings were written"
  report+=("[$env_args] status $rc")
done
pass "${report[*]}; each said only: the display named could not be opened, or none was found"
