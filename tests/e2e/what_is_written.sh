#!/usr/bin/env bash
# What a whole run writes, seen by strace (every file call of the program and its children): a
# first run that saves and plays on the hardware renderer writes the settings file, its
# temporary file and its lock, the settings folder, and the GL driver's shader cache (the game's
# own GL use; the hardware probe keeps none); a run whose file already holds the choices, on the
# reference renderer, writes nothing at all. Then a relative HOME: nothing lands in the folder
# the program was started from. The program finds a session bus, as on a desktop: the case's own,
# or for the user nobody one of its own (a session bus admits only its own user).
. "$(dirname "$0")/lib.sh"
e2e_setup

command -v strace >/dev/null || fail "strace is missing (tools/install-deps.sh installs it)"
start_x 1024x768
export HOME="$WORK/home" XDG_CACHE_HOME="$WORK/cache"
mkdir -p "$HOME" "$WORK/cwd" "$WORK/trace"
KIV_LAUNCH=(strace -ff -qq -e trace=%file -o)

# written TRACE: every path that a successful call in the trace files TRACE.* wrote, made,
# renamed, removed, linked or changed the mode or times of; devices and /proc left out.
written() {
  cat "$1".* | awk '
    / = [0-9]+$/ && ( /^(open|openat|creat)\(/ && /O_WRONLY|O_RDWR|O_CREAT|O_TRUNC/ ||
                      /^(mkdir|mkdirat|rename|renameat|renameat2|unlink|unlinkat|rmdir|link|linkat|symlink|symlinkat|chmod|fchmodat|truncate|utime|utimes|utimensat|chown|lchown|fchownat)\(/ ) {
      line = $0
      while (match(line, /"[^"]*"/)) { print substr(line, RSTART + 1, RLENGTH - 2); line = substr(line, RSTART + RLENGTH) }
    }' | { grep -v -e '^/dev/' -e '^/proc/' || true; } | sort -u
}

# run NAME: the program under strace from $WORK/cwd, its trace in $WORK/trace/NAME.*.
# LeakSanitizer cannot work under ptrace: a sanitized program leaves leaks to the other cases here.
run() {
  cd "$WORK/cwd"
  KIV_LAUNCH+=("$WORK/trace/$1")
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" start_kiv
  KIV_LAUNCH=("${KIV_LAUNCH[@]:0:${#KIV_LAUNCH[@]}-1}")
  cd - >/dev/null
}

# A first run: windowed, Play !, Ok; it saves, plays on the hardware renderer, and Escape ends it.
run first
setup=$(find_window "Enumeration" 30) || fail "the setup window did not open"
choose_windowed "$setup"
click_control "$setup" "$PLAY_BUTTON"
confirm=$(find_window "Confirm Setup Configuration") || fail "Play ! did not open the confirmation window"
wait_settled "$confirm" "the confirmation window"
press_key "$confirm" Return
game=$(find_window "Frames Per Second: [0-9]+" 30) || fail "the game did not start"
sleep 1 # some frames
press_escape "$game"
expect_exit 20 0
expect_settings 0 0 0 0 1
first=$(written "$WORK/trace/first")
echo "--- the first run wrote:"
echo "$first"
unexpected=$(grep -v -x -e "$SETTINGS" -e "$SETTINGS.lock" -e "$SETTINGS.tmp-[A-Za-z0-9]\{6\}" -e "$XDG_CONFIG_HOME/kiv" \
  -e "$XDG_CACHE_HOME" -e "$XDG_CACHE_HOME/mesa_shader_cache\(/.*\)\?" <<<"$first" || true)
[[ -z "$unexpected" ]] || fail "the first run wrote more than its settings and the shader cache: $unexpected"
grep -qx "$SETTINGS" <<<"$first" || fail "the first run's writes were not seen: the trace is not the program's"

# A run whose saved file already holds the choices (ticked, the reference renderer): nothing.
write_settings 1 0 1 0 1
run again
setup=$(find_window "Enumeration" 30) || fail "the setup window did not open"
wait_settled "$setup" "the setup window"
press_key "$setup" Return
game=$(find_window "Frames Per Second: [0-9]+" 30) || fail "the saved game did not start"
sleep 1
press_escape "$game"
expect_exit 20 0
again=$(written "$WORK/trace/again")
[[ -z "$again" ]] || fail "a run with nothing to save wrote: $again"
ls "$WORK"/trace/again.* >/dev/null || fail "no trace of the second run"

# A relative HOME, with no XDG_CONFIG_HOME, for the user nobody (whose account's home folder is
# not there): the save fails, the game plays, and the program writes nothing in the folder it
# started from. Before, the settings went to ./home/.config/kiv/. The trace is of the program's
# own processes alone: what another process writes there (a service that a desktop's bus starts)
# is not the program's doing.
(( $(id -u) == 0 )) || fail "this case runs the program as nobody: it needs root"
chmod 711 "$WORK"
game_copy_with_ball "$WORK/game"
chmod -R a+rX "$WORK/game"
rm -rf "$WORK/cwd"
mkdir -p "$WORK/cwd/home"
chown -R nobody "$WORK/cwd"
mkdir -p "$WORK/trace-nobody"
chown nobody "$WORK/trace-nobody"
nobody_home=$(getent passwd nobody | cut -d: -f6)
[[ ! -e "$nobody_home" ]] || fail "nobody's home folder $nobody_home is there: the save would not fail"
KIV_PRELOAD=""
sanitizer_preload "$WORK/game/kiv"
: >"$WORK/stderr"
# As start_kiv does: the last game closed on Escape's press, and the server may still hold it
# down, which the next game's window would not take as a press.
xdotool keyup Return Escape 2>/dev/null || true
(cd "$WORK/cwd" && exec setpriv --reuid=nobody --regid=nogroup --clear-groups /usr/bin/env -u XDG_CONFIG_HOME \
  -u XDG_CACHE_HOME HOME=home ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  ${KIV_PRELOAD:+LD_PRELOAD="$KIV_PRELOAD"} dbus-run-session --config-file="$BUS_CONFIG" -- \
  strace -ff -qq -e trace=%file -o "$WORK/trace-nobody/relative" "$WORK/game/kiv") 2>"$WORK/stderr" &
KIV_PID=$!
setup=$(find_window "Enumeration" 30) || fail "the setup window did not open"
choose_windowed "$setup"
click_control "$setup" "$PLAY_BUTTON"
confirm=$(find_window "Confirm Setup Configuration") || fail "Play ! did not open the confirmation window"
wait_settled "$confirm" "the confirmation window"
press_key "$confirm" Return
wait_until 15 has_message_box || fail "no message said the choice will not be remembered"
grep -qF "$nobody_home/.config/kiv/settings.ini" "$WORK/stderr" || fail "the save was not meant for the account's home folder"
dismiss_box "$(message_box)"
game=$(find_window "Frames Per Second: [0-9]+" 30) || fail "the game did not start after the box"
press_escape "$game"
expect_exit 10 0
ls "$WORK"/trace-nobody/relative.* >/dev/null || fail "no trace of the run with a relative HOME"
grep -qF "$nobody_home/.config/kiv" "$WORK"/trace-nobody/relative.* || fail "the trace is not the program's: no try at the settings folder"
# A relative path lies in the current folder, as does one under it.
landed=$(written "$WORK/trace-nobody/relative" | grep -e '^[^/]' -e "^$WORK/cwd/" || true)
[[ -z "$landed" ]] || fail "a relative HOME put files in the current folder: $landed"

pass "first run wrote $(wc -l <<<"$first") paths, all settings or shader cache; a run with nothing to save wrote nothing; a relative HOME left the current folder alone"
