#!/usr/bin/env bash
# On a real X server, however the program is ended, the desktop gets its display mode back.
# SIGTERM, SIGINT and SIGHUP end it the way closing its window does (status 128 + the signal,
# the mode back, settings untouched), in a full-screen game and in the setup window; a SIGHUP
# ignored at start stays ignored (nohup). After SIGKILL, SIGSEGV and SIGABRT, and SIGKILL or
# SIGQUIT to the game's whole process group, the guardian puts the mode back and ends with the
# game; it leaves alone a mode the game did not set. How soon the
# mode comes back is reported, not asserted: speed is for the benchmarks.
. "$(dirname "$0")/lib.sh"
e2e_setup

start_xorg
desktop=${DESKTOP_MODE%% *}
item=70 # beyond a 65-entry table
game_mode=$(game_mode "$item")

# mode_back_ms START_MS LIMIT_MS: milliseconds from START_MS until the screen shows the desktop's
# mode again; fails after LIMIT_MS.
mode_back_ms() {
  local start=$1 limit=$2
  while ! screen_is "$desktop"; do
    (( $(elapsed_ms "$start") > limit )) && return 1
    sleep 0.01
  done
  elapsed_ms "$start"
}

# where signal status launcher...: "game" is a full-screen game at $item, "setup" the setup window.
mapfile -t cases < <(signal_cases game setup)
cases+=("game KILL 137" "game SEGV 139" "game ABRT 134")
# "group": the game leads a process group of its own (setsid), and the signal goes to the whole
# group, as kill -9 %1 and Ctrl+\ in a shell send it (SIGQUIT, which a script's background program
# starts with ignored as it does SIGINT, given its default action back).
cases+=("group KILL 137 setsid" "group QUIT 131 env --default-signal=QUIT setsid")
report=()
for c in "${cases[@]}"; do
  read -r where sig status launcher <<<"$c"
  # shellcheck disable=SC2206
  KIV_LAUNCH=($launcher)
  if [[ $where != setup ]]; then
    start_fullscreen "$item"
    wait_until 15 screen_is "$game_mode" || fail "$sig: the game did not switch to $game_mode (screen: $(current_mode))"
    wait_until 10 fullscreen_window >/dev/null || fail "$sig: no full-screen game window"
  else
    write_settings 0 0 0 "$item" 0
    start_kiv
    find_window "Enumeration" >/dev/null || fail "$sig: the setup window did not open"
  fi
  sleep 0.5 # a few frames into the game or the setup window
  cp "$SETTINGS" "$WORK/settings.before"
  children=$(pgrep -P "$KIV_PID" | tr '\n' ' ' || true)
  if [[ $where == group ]]; then kill -s "$sig" -- "-$KIV_PID"; else kill -s "$sig" "$KIV_PID"; fi
  sent=$(now_ms)
  if [[ -n "$KIV_PRELOAD" && $sig == SEGV ]]; then
    # AddressSanitizer writes its report before the process dies: count from the death.
    wait_exit 10
    sent=$(now_ms)
  fi
  back=$(mode_back_ms "$sent" 60000) || fail "$sig: the screen still shows $(current_mode) 60 s after the signal"
  if [[ -n "$KIV_PID" ]]; then wait_exit 5; fi
  if [[ -n "$KIV_PRELOAD" && $sig == SEGV ]]; then
    # AddressSanitizer takes SIGSEGV itself: it reports and exits with status 1.
    (( KIV_RC != 0 )) || fail "$sig: the program ended with status 0"
  else
    [[ "$KIV_RC" == "$status" ]] || fail "$sig ($where): status $KIV_RC, expected $status"
  fi
  cmp -s "$SETTINGS" "$WORK/settings.before" || fail "$sig: the settings changed: $(cat "$SETTINGS")"
  for child in $children; do
    wait_until 30 process_ended "$child" || fail "$sig: process $child of the program outlived it by over 30 s"
  done
  report+=("$sig/$where ${back}ms")
done

# A SIGHUP ignored at start (nohup) stays ignored: the game plays on, and Escape ends it as usual.
KIV_LAUNCH=(env --ignore-signal=HUP)
start_fullscreen "$item"
wait_until 15 screen_is "$game_mode" || fail "nohup: the game did not switch to $game_mode"
wait_until 10 fullscreen_window >/dev/null || fail "nohup: no full-screen game window"
game=$(fullscreen_window)
kill -s HUP "$KIV_PID"
sleep 1
kiv_ended && fail "nohup: an ignored SIGHUP ended the program"
screen_is "$game_mode" || fail "nohup: the screen left the game's mode on an ignored SIGHUP"
press_escape "$game"
expect_exit 10 0
wait_until 30 screen_is "$desktop" || fail "nohup: Escape left the screen in $(current_mode)"
KIV_LAUNCH=()

# The guardian never changes a mode the game did not change: a mode set by hand while only the
# setup window is up stays after the program is killed.
write_settings 0 0 0 "$item" 0
start_kiv
find_window "Enumeration" >/dev/null || fail "by hand: the setup window did not open"
xrandr --output "$(xrandr --current | awk '/ connected/ && !done { print $1; done = 1 }')" --mode "$game_mode"
wait_until 30 screen_is "$game_mode" || fail "xrandr did not switch to $game_mode"
kill -s KILL "$KIV_PID"
wait_exit 5
sleep 1
screen_is "$game_mode" || fail "after the program was killed the screen shows $(current_mode), not the $game_mode set by hand"

pass "desktop mode $desktop back after: ${report[*]}; an ignored SIGHUP stays ignored; a mode set by hand is left alone"
