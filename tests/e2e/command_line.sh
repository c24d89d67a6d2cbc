#!/usr/bin/env bash
# The program's command line: --version and --help answer on standard output with status 0,
# anything else is refused on standard error with status 2, each before anything starts: no
# display is needed, no process is forked and no X connection is made.
. "$(dirname "$0")/lib.sh"
e2e_setup

unset DISPLAY WAYLAND_DISPLAY
# run ARGS...: the program's status in RC, its output in $WORK/out and $WORK/err.
run() {
  RC=0
  timeout 20 "$KIV_BIN" "$@" >"$WORK/out" 2>"$WORK/err" </dev/null || RC=$?
}

run --version
[[ $RC == 0 ]] || fail "--version ended with status $RC"
[[ "$(cat "$WORK/out")" == "Kiv Wallsmash $KIV_VERSION" ]] || fail "--version printed '$(cat "$WORK/out")'"
[[ ! -s "$WORK/err" ]] || fail "--version wrote to standard error: $(cat "$WORK/err")"

run --help
[[ $RC == 0 ]] || fail "--help ended with status $RC"
grep -q '^Usage: kiv' "$WORK/out" || fail "--help shows no usage: $(cat "$WORK/out")"
grep -qF 'settings.ini' "$WORK/out" || fail "--help does not say where the settings live"
[[ ! -s "$WORK/err" ]] || fail "--help wrote to standard error: $(cat "$WORK/err")"

for args in "--fullscreen" "-v" "--version extra"; do
  # shellcheck disable=SC2086
  run $args
  [[ $RC == 2 ]] || fail "'$args' ended with status $RC, expected 2"
  [[ ! -s "$WORK/out" ]] || fail "'$args' wrote to standard output: $(cat "$WORK/out")"
  grep -q "^kiv: .*'${args##* }'" "$WORK/err" || fail "'$args': the error does not name the argument: $(cat "$WORK/err")"
  grep -qF -- "--help" "$WORK/err" || fail "'$args': the error gives no hint of --help"
  # Refused before start-up, which would say that there is no display.
  if grep -q "No display" "$WORK/err"; then fail "'$args' got as far as looking for a display"; fi
done

# An answer that cannot be written is not a success.
RC=0
"$KIV_BIN" --version >/dev/full 2>"$WORK/err" || RC=$?
[[ $RC == 1 ]] || fail "--version to a full disk ended with status $RC, expected 1"

# With a display named, still nothing starts: no child process, no connection to it. LeakSanitizer
# cannot run under a tracer, so a sanitized program leaves leak checks out here.
export DISPLAY=:99
for args in --version --help --nonsense; do
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    strace -f -q -o "$WORK/trace" -e trace=fork,vfork,clone,clone3,connect "$KIV_BIN" $args >/dev/null 2>&1 || true
  grep -q '^[0-9]* *+++ exited with [02] +++' "$WORK/trace" || fail "strace did not follow '$args' to its end: $(cat "$WORK/trace")"
  if grep -E '(fork|clone3?|connect)\(' "$WORK/trace" >/dev/null; then
    fail "'$args' forked or connected before answering: $(grep -E '(fork|clone3?|connect)\(' "$WORK/trace" | head -n3)"
  fi
done
pass "--version, --help and refused arguments answer with 0, 0 and 2 before anything starts"
