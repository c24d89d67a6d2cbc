#!/usr/bin/env bash
# Builds the benchmarks in release mode and prints the table of measured figures: game logic per
# pass, whole frames next to their floor, text, start-up next to a bare SDL window, passes a second
# and CPU a pass of the real program on both renderers next to the floor of a frame drawn on the
# CPU (every pixel of a streaming texture written once, copied to the window, presented; with and
# without GL), SIGTERM to the end in every window and wait next to a bare SDL window's, the idle
# setup window's CPU and wake-ups, and peak memory against a bare SDL program. A row whose figure
# misses its target is marked **missed**.
# Everything that draws on X runs on private Xvfb servers started and stopped here. Timed runs
# are pinned to one CPU with all their children and threads (taskset on the waiter that starts
# them, inherited), each interleaved with its floor on the same CPU, and medians are compared.
# Options by environment: KIV_BENCH_DIR (build folder, default build-bench), KIV_BENCH_CPUS
# (the CPU of the start-up, frames and frame-rate runs, default 0: the reference device is
# single-threaded and must hold 60 passes a second on one CPU), KIV_BENCH_SECONDS (seconds per
# frame-rate run, default 5), KIV_BENCH_STARTS (interleaved start-up rounds, default 25),
# KIV_BENCH_ROUNDS (interleaved frame-rate rounds, default 3), KIV_BENCH_ONLY=signals (only the
# rows of the end signals: SIGTERM to the program's end) or startup (only the rows of exec to the
# setup window on screen).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${KIV_BENCH_DIR:-$root/build-bench}
cpus=${KIV_BENCH_CPUS:-0}
cpu1=${cpus%%[,-]*}
secs=${KIV_BENCH_SECONDS:-5}
starts=${KIV_BENCH_STARTS:-25}
rounds=${KIV_BENCH_ROUNDS:-3}
tools/install-deps.sh
for tool in jq Xvfb xdotool bc taskset dbus-daemon dbus-launch pkill; do
  command -v "$tool" >/dev/null || { echo "bench.sh needs $tool" >&2; exit 1; }
done

echo "=== building in $build (Release)" >&2
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKIV_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target kiv kiv_bench_logic kiv_bench_frame kiv_bench_settings kiv_bench_bitmap kiv_bare_sdl kiv_bare_window kiv_xwait kiv_alloc_count >/dev/null

bin=$build/bench
work=$(mktemp -d "${TMPDIR:-/tmp}/kiv-bench.XXXXXX")
xvfb_pid=""
kiv_pid=""
bus_pid=""
launch_session=""
cleanup() {
  [[ -z "$kiv_pid" ]] || kill -9 "$kiv_pid" 2>/dev/null || true
  [[ -z "$bus_pid" ]] || kill "$bus_pid" 2>/dev/null || true
  [[ -z "$launch_session" ]] || pkill -s "$launch_session" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT

now() { date +%s.%N; }
ms() { echo "($2 - $1) * 1000" | bc -l | xargs printf '%.0f\n'; }
median() { sort -n | awk '{a[NR] = $1} END {if (NR) print a[int((NR + 1) / 2)]}'; }
# quartiles: "first to third" quartile of the numbers on standard input.
quartiles() { sort -n | awk '{a[NR] = $1} END {if (NR) printf "%s to %s", a[int((NR + 3) / 4)], a[int((3 * NR + 3) / 4)]}'; }
list() { tr '\n' ' ' | sed 's/ $//'; }
rows=()
row() { rows+=("| $1 | $2 | $3 | $4 |"); }
# missed CONDITION: the mark of a row whose figure misses its target (a bc condition), else nothing.
missed() { if (($(echo "$1" | bc -l))); then echo " **missed**"; fi; }
ratio() { echo "$1 / $2" | bc -l | xargs printf '%.2f'; }
only=${KIV_BENCH_ONLY:-}
print_table() {
  local cpu
  cpu=$(awk -F': ' '/^model name/ {print $2; exit}' /proc/cpuinfo)
  echo
  echo "Measured on: $(nproc) CPUs, $cpu; start-up, frames and frame rates pinned to CPUs $cpus; load average at the end $(cut -d' ' -f1-3 /proc/loadavg); $(date -u +%Y-%m-%d)."
  echo
  echo "| what | measured | target | notes |"
  echo "|---|---|---|---|"
  printf '%s\n' "${rows[@]}"
}

# ---- micro-benchmarks (headless) ----
if [[ -z "$only" ]]; then
echo "=== game logic" >&2
"$bin/kiv_bench_logic" --benchmark_format=json --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  >"$work/logic.json" 2>/dev/null
ns() { jq -r --arg n "$1" '.benchmarks[] | select(.name == $n) | .real_time' "$work/logic.json" | xargs printf '%.0f'; }
row "Game logic per pass: UpdateGame + UpdateSprites (every quad in use rebuilt), full wall" \
  "$(ns BM_LogicPass/half_wall:0_median) ns" "at most 2 µs" \
  "UpdateGame alone $(ns BM_UpdateGameOnly/half_wall:0_median) ns; UpdateSprites alone $(ns BM_UpdateSpritesOnly/half_wall:0_median) ns next to a floor of $(ns BM_VertexStoresFloor/half_wall:0_median) ns for storing the same vertices over the whole table"
row "Game logic per pass, half the wall knocked out" "$(ns BM_LogicPass/half_wall:1_median) ns" "at most 2 µs" \
  "UpdateGame alone $(ns BM_UpdateGameOnly/half_wall:1_median) ns; UpdateSprites alone $(ns BM_UpdateSpritesOnly/half_wall:1_median) ns, floor $(ns BM_VertexStoresFloor/half_wall:1_median) ns"

echo "=== frames and text (dummy video driver, CPUs $cpus)" >&2
SDL_VIDEODRIVER=dummy taskset -c "$cpus" "$bin/kiv_bench_frame" --benchmark_format=json >"$work/frame.json" 2>/dev/null
fms() { jq -r --arg n "$1" '.benchmarks[] | select(.name == $n) | .real_time' "$work/frame.json"; }
fcount() { jq -r --arg n "$1" --arg c "$2" '.benchmarks[] | select(.name == $n) | .[$c]' "$work/frame.json"; }
for size in 640:480 1280:1024 1920:1080 3840:2160; do
  w=${size%:*} h=${size#*:}
  a="w:$w/h:$h"
  fast=$(fms "BM_Frame/$a") floor=$(fms "BM_Floor/$a")
  x=$(ratio "$fast" "$floor")
  row "Frame ${w}x${h}, reference device, headless, CPU $cpus" \
    "$(printf '%.2f ms' "$fast"), ${x}x the floor$(missed "$x > 1.3")" "≤ 1.3x the floor" \
    "$(printf 'floor: every pixel of a frame-sized streaming texture written once, copied to the window, presented (SDL software renderer, dummy driver): %.2f ms; text lines rasterised per pass: %.2f' "$floor" "$(fcount "BM_Frame/$a" rasterised_per_pass)")"
done
row "Text: the four lines of an unchanged pass" "$(printf '%.1f µs' "$(fms BM_TextUnchanged)")" "" \
  "lines rasterised per pass: $(fcount BM_TextUnchanged rasterised_per_pass)"
row "Text: the four lines, score changing every pass" "$(printf '%.1f µs' "$(fms BM_TextScoreChanging)")" "" \
  "lines rasterised per pass: $(printf '%.2f' "$(fcount BM_TextScoreChanging rasterised_per_pass)")"

echo "=== settings files (dummy video driver)" >&2
SDL_VIDEODRIVER=dummy "$bin/kiv_bench_settings" --benchmark_format=json >"$work/settings.json" 2>/dev/null
sms() { jq -r --arg n "$1" '.benchmarks[] | select(.name == $n) | .real_time' "$work/settings.json" | xargs printf '%.2f'; }
row "Opening the setup window: no settings file / 1 MB / 10 MB" \
  "$(sms BM_OpenSetupWindow/bytes:0) ms / $(sms BM_OpenSetupWindow/bytes:1048576) ms / $(sms BM_OpenSetupWindow/bytes:10485760) ms" \
  "10 MB within 100 ms of none" \
  "the load and the first frame; the 1 MB file read alone $(sms BM_ReadSettings/bytes:1048576) ms; Ok's save over 1 MB $(sms BM_SaveSettings/bytes:1048576) ms, over 10 MB (kept aside, not read) $(sms BM_SaveSettings/bytes:10485760) ms"

echo "=== bitmap files (CPUs $cpus)" >&2
taskset -c "$cpus" "$bin/kiv_bench_bitmap" --benchmark_format=json >"$work/bitmap.json" 2>/dev/null
bms() { jq -r --arg n "$1" --arg f "$2" '.benchmarks[] | select(.name == $n) | .[$f]' "$work/bitmap.json"; }
ours=() floors=() worst=0
for f in 0 1 2; do
  ours+=("$(bms "BM_ReadBitmap/file:$f/manual_time" real_time | xargs printf '%.0f')")
  floors+=("$(bms "BM_ReadBitmap/file:$f/manual_time" floor_ms | xargs printf '%.0f')")
  r=$(ratio "${ours[f]}" "${floors[f]}")
  if (($(echo "$r > $worst" | bc -l))); then worst=$r; fi
done
row "Reading a bitmap of as many pixels as allowed (8192 x 8192): one-bit 16384 x 4096 (8 MB) / RLE runs 16384 x 4096 (0.5 MB) / 24-bit 8192 x 8192 (192 MB)" \
  "${ours[0]} / ${ours[1]} / ${ours[2]} ms, at most ${worst}x the floor$(missed "$worst > 1.3")" "≤ 1.3x the floor" \
  "floor: SDL reading the same file on its own (SDL_LoadBMP over buffered stdio), the same conversion to ARGB, interleaved: ${floors[0]} / ${floors[1]} / ${floors[2]} ms; a valid 16384 x 16384 (2.1 MB of RLE runs) refused from its header in $(bms BM_RefuseTooManyPixels real_time | xargs printf '%.1f') µs"
fi

# ---- the real program under Xvfb ----
start_x() {
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do [[ -s "$work/display" ]] && break; sleep 0.05; done
  DISPLAY=":$(head -n1 "$work/display")"
  export DISPLAY
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
}
stop_x() { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; xvfb_pid=""; }
settings() {  # renderer screen: saved choices with the confirmation switched off
  export XDG_CONFIG_HOME="$work/config"
  mkdir -p "$XDG_CONFIG_HOME/kiv"
  printf '[check]\ncheck1=1\n\n[cmbBox]\nadapters=0\nrenderer=%s\nres=0\nscreen=%s\n' "$1" "$2" \
    >"$XDG_CONFIG_HOME/kiv/settings.ini"
}
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
# GL here is a software rasteriser: the hardware rows measure it as the hardware renderer.
export KIV_SOFTWARE_HAL=1
# visible_window NAME: prints the id of the visible window named NAME once it shows (5 s at most).
visible_window() {
  local id=""
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) || true
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    sleep 0.05
  done
  echo "the window $1 is not visible" >&2
  cat "$work/stderr" >&2
  exit 1
}
# open_setup [CPUS]: the program started (pinned to CPUS if given) with the saved settings, up to
# its setup window on screen; sets kiv_pid and setup (the window).
open_setup() {
  if [[ -n "${1:-}" ]]; then taskset -c "$1" "$build/kiv" 2>"$work/stderr" & else "$build/kiv" 2>"$work/stderr" & fi
  kiv_pid=$!
  "$bin/kiv_xwait" Enumeration 20 >/dev/null || { echo "no setup window" >&2; cat "$work/stderr" >&2; exit 1; }
  sleep 0.3
  setup=$(visible_window Enumeration)
  # No window manager gives the new window the keyboard focus (a killed client's focus reverts to none).
  xdotool windowfocus --sync "$setup"
}
# press_return NAME: Return on the setup window, timed by a waiter connected before the key is
# sent up to the window NAME on screen; sets t_press (ms).
press_return() {
  t_press=$("$bin/kiv_xwait" "$1" 20 xdotool key --window "$setup" Return) ||
    { echo "no window $1" >&2; cat "$work/stderr" >&2; exit 1; }
}
# start_game RENDERER [CPUS]: the program up to its first game frame; sets t_ok (ms, Ok to the frame).
start_game() {
  settings "$1" 1
  open_setup "${2:-}"
  press_return "Frames Per Second"
  t_ok=$t_press
}
end_game() {
  kill "$kiv_pid" 2>/dev/null || true
  wait "$kiv_pid" 2>/dev/null || true
  kiv_pid=""
  # The server can still count the Return sent to the last run as held, and SDL reports keys
  # held when a window gains focus: the next run's setup window would start the game at once.
  xdotool keyup Return
  # The server drops a dead client's windows a moment later (hidden ones too): the next run
  # must not find them.
  for _ in $(seq 100); do
    xdotool search --name '^(Enumeration|Confirm Setup Configuration|Frames Per Second|Kiv Sample)' >/dev/null 2>&1 || break
    sleep 0.05
  done
}
peak_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$kiv_pid/status"; }
# term_ms PID: milliseconds from SIGTERM to the end of process PID (a child of this shell).
term_ms() {
  local t0
  t0=$(now)
  kill -TERM "$1"
  wait "$1" 2>/dev/null || true
  ms "$t0" "$(now)"
}
# focus_key NAME KEY: KEY pressed in the visible window NAME, once it shows.
focus_key() {
  local id
  id=$(visible_window "$1")
  sleep 0.3
  xdotool windowfocus --sync "$id"
  # Through the server's own input (XTEST), as a player's key comes, to the focused window.
  xdotool key "$2"
}
# signal_run PLACE: the program (pinned to CPUs $cpus, as the floor is) brought to PLACE and left
# there for 1.5 s (past the busy second after a change), then SIGTERM: prints the milliseconds.
signal_run() {
  settings 1 1
  [[ $1 == setup || $1 == confirm ]] && sed -i 's/^check1=1$/check1=0/' "$XDG_CONFIG_HOME/kiv/settings.ini"
  # A save that would change the file (a key given twice loses its second line)...
  [[ $1 == box || $1 == lock ]] && echo "screen=1" >>"$XDG_CONFIG_HOME/kiv/settings.ini"
  # ...and fails, as a folder takes the lock file's place,
  [[ $1 == box ]] && mkdir "$XDG_CONFIG_HOME/kiv/settings.ini.lock"
  # ...or waits for another copy that holds the lock all the while.
  local holder=""
  if [[ $1 == lock ]]; then
    (exec 9>"$XDG_CONFIG_HOME/kiv/settings.ini.lock"; flock 9; exec sleep 600) &
    holder=$!
  fi
  taskset -c "$cpus" "$build/kiv" 2>"$work/stderr" &
  kiv_pid=$!
  "$bin/kiv_xwait" Enumeration 20 >/dev/null || { echo "no setup window" >&2; cat "$work/stderr" >&2; exit 1; }
  case $1 in
    confirm) focus_key Enumeration Return ;;
    box) focus_key Enumeration Return
      for _ in $(seq 400); do xwininfo -root -tree | grep -q '"kiv": (' && break; sleep 0.05; done
      xwininfo -root -tree | grep -q '"kiv": (' || { echo "no message box" >&2; cat "$work/stderr" >&2; exit 1; } ;;
    game) focus_key Enumeration Return
      "$bin/kiv_xwait" "Frames Per Second" 20 >/dev/null || { echo "no game" >&2; exit 1; } ;;
    lock) focus_key Enumeration Return ;;
  esac
  [[ $1 == confirm ]] && { "$bin/kiv_xwait" "Confirm Setup" 20 >/dev/null || { echo "no confirmation window" >&2; exit 1; }; }
  if [[ $1 == lock ]]; then sleep 0.3; else sleep 1.5; fi
  term_ms "$kiv_pid"
  kiv_pid=""
  [[ -n "$holder" ]] && { kill "$holder"; wait "$holder" 2>/dev/null || true; }
  rm -rf "$XDG_CONFIG_HOME/kiv"
  xdotool keyup Return
}
# signal_rows RUNS: SIGTERM to the end in each place, RUNS times each, interleaved with the floor:
# a bare SDL window drawing its frames, which SIGTERM's default action ends.
signal_rows() {
  local runs=$1 k p
  local places=(setup confirm box game lock)
  : >"$work/sig-floor.ms"
  for p in "${places[@]}"; do : >"$work/sig-$p.ms"; done
  for ((k = 0; k < runs; ++k)); do
    # SDL's own handler would turn the signal into a quit event that the bare program ignores.
    SDL_NO_SIGNAL_HANDLERS=1 taskset -c "$cpus" "$bin/kiv_bare_sdl" 381 354 software 60 >/dev/null 2>&1 &
    local bare=$!
    "$bin/kiv_xwait" "Kiv Sample" 20 >/dev/null || { echo "no bare window" >&2; exit 1; }
    sleep 1.5
    term_ms "$bare" >>"$work/sig-floor.ms"
    for p in "${places[@]}"; do signal_run "$p" >>"$work/sig-$p.ms"; done
  done
  local floor
  floor=$(median <"$work/sig-floor.ms")
  local -A names=([setup]="the idle setup window" [confirm]="the idle confirmation window"
    [box]="a message box (a failed save)" [game]="a windowed game (reference)"
    [lock]="a save waiting for another copy's lock")
  for p in "${places[@]}"; do
    local med max
    med=$(median <"$work/sig-$p.ms")
    max=$(sort -n "$work/sig-$p.ms" | tail -n1)
    row "SIGTERM to the program's end: ${names[$p]}" "median $med ms, at most $max ms$(missed "$max >= 50")" "< 50 ms" \
      "$runs runs on CPUs $cpus, interleaved: $(tr '\n' ' ' <"$work/sig-$p.ms" | sed 's/ $//'); floor (a bare SDL window ended by the signal's default action) median $floor ms ($(tr '\n' ' ' <"$work/sig-floor.ms" | sed 's/ $//'))"
  done
}
if [[ "$only" != startup ]]; then
echo "=== end signals (Xvfb 1024x768, CPUs $cpus)" >&2
start_x 1024x768
signal_rows 5
stop_x
if [[ "$only" == signals ]]; then
  print_table
  exit 0
fi

echo "=== allocations per pass (1,000 passes of the real game loop, Xvfb 1024x768)" >&2
start_x 1024x768
for r in ref hal; do
  env -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER "$bin/kiv_alloc_count" "$r" 1000 >"$work/alloc-$r.txt" 2>/dev/null || continue
  per() { awk -v k="$1" 'index($0, k) {for (i = 1; i <= NF; i++) if ($i == "allocations/pass,") print $(i - 1)}' "$work/alloc-$r.txt"; }
  name=$([[ $r == ref ]] && echo reference || echo "hardware (GL)")
  row "Allocations per pass, $name: ours / SDL and SDL_ttf / other" "$(per ours) / $(per SDL) / $(per other)" "" \
    "kiv_alloc_count $r: a counting allocator over 1,000 passes after 100 of warm-up"
done
stop_x
fi

# time_to_window FILE NAME [ENVIRONMENT...] COMMAND...: one start, from the exec to the window NAME
# on screen, in ms appended to FILE. The waiter is connected to the X server before it starts the
# command, sleeps on the connection until the window maps, and with the command runs pinned to the
# one CPU. It changes the environment itself (-u NAME, NAME=VALUE, as env(1) takes them), so that
# no env program's start is timed with the command's.
time_to_window() {
  local file=$1 name=$2
  shift 2
  taskset -c "$cpu1" "$bin/kiv_xwait" "$name" 20 "$@" >>"$file" 2>>"$work/stderr" || { echo "$name did not show" >&2; cat "$work/stderr" >&2; exit 1; }
  sleep 0.2
}
# startup_rows BUS [openbox]: exec to the setup window on screen next to the floor, a bare SDL program
# (kiv_bare_window: a window of the setup window's size, 381x354, SDL's software renderer, one
# present), and next to lbreakout2's first window, all started in turn in each of `starts` rounds
# on the same server and CPU; medians compared, and the spread of the rounds' ratios given. BUS
# "with": a session bus of our own in DBUS_SESSION_BUS_ADDRESS, as on a desktop; "without": none
# named, as in a bare X session at its first SDL program (libdbus starts dbus-launch, which finds
# no bus on the display and starts one; ending each start's process group ends that bus too);
# "display": none named, but one that dbus-launch started for the display earlier is there, as in
# a bare X session after its first SDL program. The player's case: no KIV_SOFTWARE_HAL (GL
# here is llvmpipe, which the X server's extensions tell without GL loaded). With "openbox", under
# that window manager (which frames every window and answers for its frame).
startup_rows() {
  local bus=$1 k game bare lb ratio note wm_pid="" what="$1 a session bus"
  [[ $bus == display ]] && what="no session bus named, one on the display"
  if [[ "${2:-}" == openbox ]]; then
    openbox >/dev/null 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
    what+=", openbox"
  fi
  : >"$work/bare.ms"
  : >"$work/kiv.ms"
  : >"$work/lb.ms"
  unset DBUS_SESSION_BUS_ADDRESS
  if [[ $bus == with ]]; then
    local address
    address=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 | tr '\n' ' ')
    export DBUS_SESSION_BUS_ADDRESS=${address%% *}
    bus_pid=$(awk '{print $2}' <<<"$address")
  elif [[ $bus == display ]]; then
    # In a session of its own, so that no start's end ends it; its note of the bus in the home.
    # The session's first line is its id: dbus-launch stays in it to hold the display's selection.
    local launched machine
    machine=$(cat /var/lib/dbus/machine-id 2>/dev/null || cat /etc/machine-id)
    # shellcheck disable=SC2016 # the inner shell expands its own $$ and $1
    launched=$(HOME="$work" setsid sh -c 'echo "$$"; exec dbus-launch --autolaunch="$1" --sh-syntax' sh "$machine" \
      </dev/null 2>/dev/null)
    launch_session=$(head -n1 <<<"$launched")
    bus_pid=$(sed -n 's/^DBUS_SESSION_BUS_PID=\([0-9]*\);$/\1/p' <<<"$launched")
    [[ -n "$bus_pid" ]] || { echo "dbus-launch started no bus for the display" >&2; exit 1; }
  fi
  mkdir -p "$work/startup-config" "$work/lbreakout2-home"
  for ((k = 0; k < starts; ++k)); do
    time_to_window "$work/bare.ms" "Bare Window" "$bin/kiv_bare_window" 381 354
    time_to_window "$work/kiv.ms" Enumeration -u KIV_SOFTWARE_HAL XDG_CONFIG_HOME="$work/startup-config" "$build/kiv"
    if [[ -x /usr/games/lbreakout2 ]]; then
      time_to_window "$work/lb.ms" LBreakout2 HOME="$work/lbreakout2-home" /usr/games/lbreakout2
    fi
  done
  if [[ -n "$bus_pid" ]]; then kill "$bus_pid" 2>/dev/null || true; bus_pid=""; fi
  # The display's bus ends with the dbus-launch that holds its selection, which later rows must
  # not find.
  if [[ -n "$launch_session" ]]; then pkill -s "$launch_session" 2>/dev/null || true; launch_session=""; fi
  unset DBUS_SESSION_BUS_ADDRESS
  if [[ -n "$wm_pid" ]]; then kill "$wm_pid" 2>/dev/null || true; wait "$wm_pid" 2>/dev/null || true; fi
  bare=$(median <"$work/bare.ms") game=$(median <"$work/kiv.ms")
  ratio=$(ratio "$game" "$bare")
  note="medians of $starts interleaved rounds on CPU $cpu1; ratio of each round $(paste "$work/kiv.ms" "$work/bare.ms" | awk '{printf "%.2f\n", $1 / $2}' | quartiles) (quartiles); bare window $bare ms ($(list <"$work/bare.ms")); game ($(list <"$work/kiv.ms"))"
  if [[ -s "$work/lb.ms" ]]; then
    lb=$(median <"$work/lb.ms")
    note+="; lbreakout2's first window $lb ms, $(ratio "$lb" "$bare")x ($(list <"$work/lb.ms"))"
    row "Start-up, $what: exec to the setup window on screen" \
      "$game ms, ${ratio}x the bare window$(missed "$ratio > 1.3")$(missed "$game > $lb" | sed 's/missed/slower than lbreakout2/')" \
      "≤ 1.3x the bare window, ≤ lbreakout2" "$note"
  else
    row "Start-up, $what: exec to the setup window on screen" \
      "$game ms, ${ratio}x the bare window$(missed "$ratio > 1.3")" "≤ 1.3x the bare window" "$note; lbreakout2 not installed"
  fi
}

echo "=== start-up (Xvfb 1024x768, CPU $cpu1)" >&2
start_x 1024x768
startup_rows without
startup_rows with
startup_rows display
startup_rows without openbox
if [[ "$only" == startup ]]; then
  stop_x
  print_table
  exit 0
fi
: >"$work/gl.ms"
for _ in 1 2 3 4 5; do
  time_to_window "$work/gl.ms" Enumeration KIV_SOFTWARE_HAL=1 XDG_CONFIG_HOME="$work/startup-config" "$build/kiv"
done
row "Start-up with KIV_SOFTWARE_HAL=1 (the tests' case: the probe's child starts GL)" "$(median <"$work/gl.ms") ms" "" \
  "median of 5 on CPU $cpu1, no session bus named ($(list <"$work/gl.ms"))"
for r in 0 1; do
  : >"$work/ok.ms"
  for _ in 1 2 3 4 5; do
    start_game "$r"
    echo "$t_ok" >>"$work/ok.ms"
    end_game
  done
  name=$([[ $r == 0 ]] && echo "hardware (GL)" || echo "reference")
  row "Start-up: Ok to the first game frame, $name, 1024x768" "$(median <"$work/ok.ms") ms" "< 250 ms" \
    "median of 5 ($(list <"$work/ok.ms") ms), not pinned"
done
: >"$work/confirm.ms"
for _ in 1 2 3 4 5; do
  settings 1 1
  sed -i 's/^check1=1$/check1=0/' "$XDG_CONFIG_HOME/kiv/settings.ini"
  open_setup
  press_return "Confirm Setup Configuration"
  echo "$t_press" >>"$work/confirm.ms"
  end_game
done
row "Play to the confirmation window on screen" "$(median <"$work/confirm.ms") ms" "" \
  "median of 5 ($(list <"$work/confirm.ms") ms), not pinned; the window's controls are made at its first showing"
stop_x

# ticks PID: user and system time of all its threads, in clock ticks.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
# measure_passes: passes a second from the caption, once a second for `secs` seconds after the
# first, and CPU per pass over the same seconds; sets passes (the list) and cpu_ms.
measure_passes() {
  local id c0 c1 t0 t1 n total=0
  id=$(xdotool search --name '^Frames Per Second' | head -n1)
  sleep 1.2
  passes=""
  c0=$(ticks "$kiv_pid") t0=$(now)
  for _ in $(seq "$secs"); do
    sleep 1
    n=$(xdotool getwindowname "$id" | awk '{print $4}')
    passes+="$n "
    total=$((total + n))
  done
  c1=$(ticks "$kiv_pid") t1=$(now)
  cpu_ms=$(echo "($c1 - $c0) * 1000 / $hz / ($total * ($t1 - $t0) / $secs)" | bc -l | xargs printf '%.2f')
}
# floor_of W H KIND: the write-copy-present floor on this server: CPU per frame at 60 frames a
# second (floor_cpu) and frames a second unpaced (floor_fps).
floor_of() {
  floor_cpu=$(taskset -c "$cpus" "$bin/kiv_bare_sdl" "$1" "$2" "$3" "$secs" 60 | awk '/^cpu_ms_per_frame/ {print $2}')
  floor_fps=$(taskset -c "$cpus" "$bin/kiv_bare_sdl" "$1" "$2" "$3" "$secs" | awk '/^fps/ {printf "%.0f", $2}')
}

echo "=== passes of the real program next to their floor, interleaved (CPUs $cpus, $rounds rounds)" >&2
for size in 640x480 1920x1080 3840x2160; do
  start_x "$size"
  for r in 1 0; do
    if [[ $r == 1 ]]; then
      name=reference kind=write
    else
      name="hardware (GL, llvmpipe)" kind=write-gl
    fi
    : >"$work/passes" ; : >"$work/cpu" ; : >"$work/floor-cpu" ; : >"$work/floor-fps"
    all=""
    # Game, then its floor, on the same CPUs, in each round.
    for ((k = 0; k < rounds; ++k)); do
      start_game "$r" "$cpus"
      measure_passes
      end_game
      tr ' ' '\n' <<<"$passes" | grep . | median >>"$work/passes"
      echo "$cpu_ms" >>"$work/cpu"
      all+="${passes% }; "
      floor_of "${size%x*}" "${size#*x}" "$kind"
      echo "$floor_cpu" >>"$work/floor-cpu"
      echo "$floor_fps" >>"$work/floor-fps"
    done
    med=$(median <"$work/passes") cpu_ms=$(median <"$work/cpu")
    floor_cpu=$(median <"$work/floor-cpu") floor_fps=$(median <"$work/floor-fps")
    x=$(ratio "$cpu_ms" "$floor_cpu")
    # 60 a second within 1%, wherever the floor itself holds 60.
    mark=$(missed "$floor_fps >= 60 && ($med < 59.4 || $med > 60.6)")
    runs="medians of $rounds interleaved rounds; passes each second: ${all%; }; CPU a pass $(list <"$work/cpu") ms"
    if [[ $r == 1 ]]; then
      row "Reference renderer, real program, windowed ${size}, CPU $cpus" \
        "$med passes/s$mark; $cpu_ms ms CPU a pass, ${x}x the floor$(missed "$x > 1.3")" "60 passes/s; ≤ 1.3x the floor" \
        "$runs; floor (kiv_bare_sdl write: every pixel of a streaming texture written once, copied, presented without GL): $floor_cpu ms a frame at 60 a second ($(list <"$work/floor-cpu")), $floor_fps frames/s unpaced"
    else
      row "Hardware renderer, real program, windowed ${size}, CPU $cpus" \
        "$med passes/s$mark; $cpu_ms ms CPU a pass, ${x}x the floor" "60 passes/s" \
        "$runs; floor (kiv_bare_sdl write-gl: the same through SDL's GL renderer with vsync): $floor_cpu ms a frame at 60 a second ($(list <"$work/floor-cpu")), $floor_fps frames/s unpaced"
    fi
  done
  stop_x
done

# idle_setup CONFIRM: the untouched setup window (CONFIRM 1: with the confirmation window over
# it) for 10 s: CPU and wake-ups (voluntary and involuntary context switches) of all threads.
idle_setup() {
  settings 1 1
  (($1)) && sed -i 's/^check1=1$/check1=0/' "$XDG_CONFIG_HOME/kiv/settings.ini"
  "$build/kiv" 2>"$work/stderr" &
  kiv_pid=$!
  local setup="" want='^Enumeration$' s0 s1 c0 c1
  "$bin/kiv_xwait" Enumeration 20 >/dev/null || { echo "no setup window" >&2; exit 1; }
  for _ in $(seq 100); do
    setup=$(xdotool search --onlyvisible --name '^Enumeration$' 2>/dev/null | head -n1) || true
    [[ -n "$setup" ]] && break
    sleep 0.05
  done
  if (($1)); then
    want='^Confirm Setup Configuration$'
    xdotool windowfocus --sync "$setup"
    xdotool key Return
  fi
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "$want" >/dev/null 2>&1 && break
    sleep 0.05
  done
  xdotool search --onlyvisible --name "$want" >/dev/null 2>&1 || { echo "no window $want" >&2; exit 1; }
  sleep 2  # past the frames and pumps that follow a change
  switches() { cat /proc/"$kiv_pid"/task/*/status | awk '/ctxt_switches/ {n += $2} END {print n}'; }
  c0=$(ticks "$kiv_pid") s0=$(switches)
  sleep 10
  c1=$(ticks "$kiv_pid") s1=$(switches)
  idle_cpu=$(echo "($c1 - $c0) * 100 / $hz / 10" | bc -l | xargs printf '%.2f')
  idle_wakeups=$(echo "($s1 - $s0) / 10" | bc -l | xargs printf '%.1f')
  end_game
}

echo "=== the idle setup window (Xvfb 1024x768)" >&2
start_x 1024x768
for confirm in 0 1; do
  idle_setup "$confirm"
  what=$([[ $confirm == 0 ]] && echo "alone" || echo "with the confirmation window over it")
  row "Setup window open and untouched, $what" \
    "$idle_cpu% of a CPU$(missed "$idle_cpu >= 0.5"), $idle_wakeups wake-ups/s$(missed "$idle_wakeups >= 5")" \
    "< 0.5% of a CPU, < 5 wake-ups/s" "10 s, every thread: user and system time, voluntary and involuntary context switches"
done
stop_x

echo "=== memory (Xvfb 1280x1024)" >&2
start_x 1280x1024
for r in 0 1; do
  start_game "$r"
  sleep 3
  game=$(peak_kb)
  end_game
  kind=$([[ $r == 0 ]] && echo opengl || echo software)
  bare=$("$bin/kiv_bare_sdl" 1280 1024 "$kind" 3 | awk '/^peak_kb/ {print $2}')
  name=$([[ $r == 0 ]] && echo "hardware (GL)" || echo "reference")
  row "Peak memory, $name, 1280x1024: game / bare SDL ($kind)" \
    "$((game / 1024)) MB / $((bare / 1024)) MB: +$(((game - bare) / 1024)) MB" "≤ +30 MB" "VmHWM"
done
stop_x

print_table
