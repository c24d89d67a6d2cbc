#!/usr/bin/env bash
# Started with no display at all: a clear message on standard error and a failure status, no crash,
# nothing saved.
. "$(dirname "$0")/lib.sh"

unset DISPLAY WAYLAND_DISPLAY
rc=0
timeout 30 "$KIV_BIN" >"$WORK/stdout" 2>"$WORK/stderr" </dev/null || rc=$?
(( rc != 124 )) || fail "the program kept running without a display"
(( rc != 0 )) || fail "the program ended with status 0 without a display"
(( rc < 128 )) || fail "the program died of a signal (status $rc)"
grep -q "No display found" "$WORK/stderr" || fail "standard error does not say that there is no display"
[[ ! -e "$SETTINGS" ]] || fail "settings were written"
pass "status $rc: $(grep "No display found" "$WORK/stderr" | head -n1)"
