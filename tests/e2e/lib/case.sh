# The case itself: its folder and environment, made by e2e_setup; its end (cleanup, fail, pass);
# the waits every step uses. Sourced by lib.sh.
# shellcheck shell=bash disable=SC2034 # the globals set here are read by the cases

# The processes the cleanup ends: the X server (Xvfb or Xorg), a window manager (its process, or
# the group start_wm made), the program.
XVFB_PID=""
WM_PID=""
WM_GROUP=""
KIV_PID=""
KIV_RC=""
SCREEN_W=0
SCREEN_H=0
# CASE names the case in messages and artefacts; WORK is its folder, made by e2e_setup.
CASE=$(basename "$0" .sh)
WORK=""

# Hooks of the rooms sourced after lib.sh (a compositor's, say): commands that fail runs before
# its shared report, and that the cleanup runs before its own work, in the order added.
E2E_FAIL_HOOKS=()
E2E_CLEANUP_HOOKS=()

# e2e_setup: what every case starts from, called once all its libraries are sourced: a folder of
# its own (WORK, ended with the case), settings, caches, fonts and desktop configuration there,
# and a session bus of its own.
e2e_setup() {
  : "${KIV_BIN:?KIV_BIN must name the program}"
  ARTIFACTS=${KIV_ARTIFACTS:-$(dirname "$KIV_BIN")/e2e-artifacts}
  mkdir -p "$ARTIFACTS"
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/kiv-e2e-$CASE.XXXXXX")
  trap cleanup EXIT
    # Every process the case starts inherits this mark (the program and its children, the servers,
  # the managers, the buses): the cleanup finds by it whatever the case would leave running, and
  # cases run side by side never see each other's.
  export KIV_E2E_RUN="$WORK"
  export XDG_CONFIG_HOME="$WORK/config"
  # Caches go there too, not into the home folder: the GL driver's shaders, the window managers'
  # logs and sessions, the sockets of the accessibility bus and of dconf they start.
  export XDG_CACHE_HOME="$WORK/cache"
  SETTINGS="$XDG_CONFIG_HOME/kiv/settings.ini"
  mkdir -p "$XDG_CONFIG_HOME"
  # The desktops' settings that GSettings holds (metacity's and mutter's) are their defaults, not
  # what the machine's dconf databases say; DESKTOP_CONFIG_DIRS stands for the machine's /etc/xdg
  # where a window manager or compositor would read its configuration there (KWin's kwinrc,
  # xfwm4's and mutter's files): an empty folder of the case's.
  export GSETTINGS_BACKEND=memory
  DESKTOP_CONFIG_DIRS="$WORK/xdg"
  mkdir -p "$DESKTOP_CONFIG_DIRS"
  # The fonts of every program a case starts are the tests' own, not whatever the machine has;
  # the file is copied where a program run as another user reads it too.
  FONTCONFIG_FILE="$WORK/fonts.conf"
  cp "$E2E_DIR/../fixtures/fonts.conf" "$FONTCONFIG_FILE"
  chmod 644 "$FONTCONFIG_FILE"
  export FONTCONFIG_FILE
  # The program must find the display as a player's session gives it, never a headless driver.
  unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
  # These machines have no graphics card: GL is Mesa's software rasteriser, which the setup
  # window does not offer as "Hardware Acceleration (HAL)" unless told to. The cases play on both
  # renderers.
  export KIV_SOFTWARE_HAL=1
  write_bus_config
  start_session_bus
}

# LEFT_RUNNING: "PID COMMAND LINE" of each process that still carries the case's mark.
LEFT_RUNNING=()

# Hooks of the rooms sourced after lib.sh (a compositor's, say): commands that fail runs before
# its report, and that the cleanup runs before its own work, in the order they were added.
E2E_FAIL_HOOKS=()
E2E_CLEANUP_HOOKS=()

# nothing_left: true once no process but this shell carries the case's mark; else LEFT_RUNNING
# names them. No command is started here, so nothing of its own is found.
nothing_left() {
  local dir pid IFS=$'\n'
  local -a env cmd
  LEFT_RUNNING=()
  for dir in /proc/[0-9]*; do
    pid=${dir#/proc/}
    [[ $pid == "$$" || $pid == "$BASHPID" ]] && continue
    mapfile -d '' -t env 2>/dev/null <"$dir/environ" || continue
    [[ $'\n'"${env[*]}"$'\n' == *$'\n'"KIV_E2E_RUN=$WORK"$'\n'* ]] || continue
    mapfile -d '' -t cmd 2>/dev/null <"$dir/cmdline" || cmd=("?")
    IFS=' '
    LEFT_RUNNING+=("$pid ${cmd[*]}")
    IFS=$'\n'
  done
  ((${#LEFT_RUNNING[@]} == 0))
}

cleanup() {
  local hook
  for hook in "${E2E_CLEANUP_HOOKS[@]}"; do "$hook"; done
  if [[ -n "$KIV_PID" ]]; then kill -9 "$KIV_PID" 2>/dev/null || true; fi
  if [[ -n "$WM_PID" ]]; then kill "$WM_PID" 2>/dev/null || true; fi
  # A manager started by start_wm leads a process group of its own (D-Bus and the manager).
  if [[ -n "$WM_GROUP" ]]; then kill -- -"$WM_GROUP" 2>/dev/null || true; fi
  if [[ -n "$XVFB_PID" ]]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
  if [[ -n "$BUS_PID" ]]; then kill "$BUS_PID" 2>/dev/null || true; wait "$BUS_PID" 2>/dev/null || true; fi
  # The case leaves the machine as it found it: what still runs with its mark (a bus, a manager,
  # a child of the program) fails it, and is ended here so that it does not stay either.
  if ! wait_until 30 nothing_left; then
    echo "FAIL [$CASE]: the case left ${#LEFT_RUNNING[@]} processes running:" >&2
    printf '  %s\n' "${LEFT_RUNNING[@]}" >&2
    local left
    for left in "${LEFT_RUNNING[@]}"; do kill -9 "${left%% *}" 2>/dev/null || true; done
    rm -rf "$WORK"
    exit 1
  fi
  rm -rf "$WORK"
}

fail() {
  local hook
  for hook in "${E2E_FAIL_HOOKS[@]}"; do "$hook"; done
  echo "FAIL [$CASE]: $*" >&2
  if [[ -s "$WORK/stderr" ]]; then echo "--- program stderr:" >&2; cat "$WORK/stderr" >&2; fi
  if [[ -n "$XVFB_PID" ]]; then
    import -window root "$ARTIFACTS/$CASE-failure.png" 2>/dev/null || true
    echo "--- windows:" >&2
    xwininfo -root -tree 2>/dev/null | grep '"' >&2 || true
  fi
  exit 1
}

pass() { echo "PASS [$CASE]: $*"; }

# now_ms: milliseconds since the epoch; elapsed_ms START: milliseconds since START.
now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }
elapsed_ms() { echo $(($(now_ms) - $1)); }

# wait_until SECONDS COMMAND...: polls COMMAND every 50 ms until it succeeds; 1 on timeout.
wait_until() {
  local end=$(($(now_ms) + $1 * 1000)); shift
  while true; do
    "$@" && return 0
    (( $(now_ms) > end )) && return 1
    sleep 0.05
  done
}

# BUS_CONFIG: the configuration of every session bus a case starts (its own, and those that
# dbus-run-session starts for a window manager, a compositor or another user). It names no service

# process_ended PID: true once the process has ended (a zombie not yet reaped counts).
process_ended() {
  [[ ! -e /proc/$1/stat ]] || [[ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" == Z ]]
}

# kiv_ended: true once the program's process has ended.
kiv_ended() { process_ended "$KIV_PID"; }

# A case waits for an event of the program (a window shown, the program ended) at least this
# long before it calls the event missing: a passing case never waits the longer for it, and on two
# busy processors a sanitized program takes many times a quiet machine's time. Speed is for the
# benchmarks to measure.
KIV_MIN_WAIT=60
# at_least_min_wait SECONDS: SECONDS, or KIV_MIN_WAIT where that is longer.
at_least_min_wait() { echo $(($1 > KIV_MIN_WAIT ? $1 : KIV_MIN_WAIT)); }
