# Shared helpers of the end-to-end tests: a private X server, the real program, a scripted player.
# Sourced by each case; every case gets its own Xvfb display and its own settings folder.
# shellcheck shell=bash disable=SC2034 # the globals set here are read by the cases
set -Eeuo pipefail
# A command that fails outside a test of its status ends the case; say which, or the log is empty.
trap 'echo "FAIL [${CASE:-?}]: line $LINENO: \"$BASH_COMMAND\" exited $?" >&2' ERR

: "${KIV_BIN:?KIV_BIN must name the program}"
CASE=$(basename "$0" .sh)
ARTIFACTS=${KIV_ARTIFACTS:-$(dirname "$KIV_BIN")/e2e-artifacts}
mkdir -p "$ARTIFACTS"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/kiv-e2e-$CASE.XXXXXX")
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
# openbox reads the cases' own configuration, not the machine's /etc/xdg/openbox/rc.xml.
OPENBOX_CONFIG="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/openbox-rc.xml"
# The fonts of every program a case starts are the tests' own, not whatever the machine has; the
# file is copied where a program run as another user reads it too.
FONTCONFIG_FILE="$WORK/fonts.conf"
cp "$(dirname "${BASH_SOURCE[0]}")/../fixtures/fonts.conf" "$FONTCONFIG_FILE"
chmod 644 "$FONTCONFIG_FILE"
export FONTCONFIG_FILE
# The program must find the display as a player's session gives it, never a headless driver.
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
# These machines have no graphics card: GL is Mesa's software rasteriser, which the setup window
# does not offer as "Hardware Acceleration (HAL)" unless told to. The cases play on both renderers.
export KIV_SOFTWARE_HAL=1
XVFB_PID=""
BUS_PID=""
WM_PID=""
WM_GROUP=""
KIV_PID=""
KIV_RC=""
SCREEN_W=0
SCREEN_H=0

# LEFT_RUNNING: "PID COMMAND LINE" of each process that still carries the case's mark.
LEFT_RUNNING=()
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
trap cleanup EXIT

fail() {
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
# folder but the case's own, empty one: the machine's session services (a desktop's screen saver,
# its settings daemons) are not started on a case's bus, so what they would do, such as write into
# the case's HOME, plays no part, and a case runs the same whatever else the machine has.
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
start_session_bus

# start_x [WIDTHxHEIGHT] [--wm]: a fresh Xvfb on a free display, optionally with openbox.
start_x() {
  local size=${1:-1024x768} wm=${2:-}
  SCREEN_W=${size%x*}
  SCREEN_H=${size#*x}
  : >"$WORK/display"
  # -noreset: the server would otherwise reset whenever its last client leaves, and a client
  # connecting during that reset on a loaded machine can be refused.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$WORK/display" >/dev/null 2>&1 &
  XVFB_PID=$!
  wait_until 20 test -s "$WORK/display" || fail "Xvfb did not start"
  DISPLAY=":$(head -n1 "$WORK/display")"
  export DISPLAY
  wait_until 20 xdpyinfo >/dev/null 2>&1 || fail "Xvfb on $DISPLAY does not answer"
  if [[ "$wm" == "--wm" ]]; then start_openbox; fi
}

# start_openbox: openbox on $DISPLAY, waited for until it manages the screen (it names its check
# window on the root then).
start_openbox() {
  openbox --config-file "$OPENBOX_CONFIG" >/dev/null 2>&1 &
  WM_PID=$!
  wait_until 20 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep "window id" >/dev/null' ||
    fail "openbox did not start"
}

# A sanitized build loses memory inside Mesa's GL driver when the X connection closes and the
# driver is unloaded; LeakSanitizer then reports it from a module it can no longer name, which no
# suppression can match. Loading the driver before the program keeps it mapped to the end, and
# its memory is then reachable. Only the sanitized program gets this.
KIV_PRELOAD=""
sanitizer_preload() {
  local bin=$1 asan driver
  # awk reads to the end: leaving early could kill ldd with SIGPIPE, which pipefail reports.
  asan=$(ldd "$bin" 2>/dev/null | awk '/libasan\.so/ && !found { print $3; found = 1 }')
  [[ -n "$asan" ]] || return 0
  for driver in /usr/lib/"$(uname -m)"-linux-gnu/dri/swrast_dri.so /usr/lib*/dri/swrast_dri.so; do
    if [[ -f "$driver" ]]; then KIV_PRELOAD="$asan $driver"; return 0; fi
  done
}

# start_kiv [PROGRAM]: the program in the background, its standard error kept in $WORK/stderr.
# KIV_LAUNCH: words put before the program (an exec-ing wrapper such as env), none by default.
KIV_LAUNCH=()
start_kiv() {
  local bin=${1:-$KIV_BIN} real
  real=$(command -v "$bin")
  # A launcher script starts the real program: look through it for the sanitizer.
  [[ "$(head -c2 "$real")" == "#!" ]] && real=$(sed -n 's/^exec "\([^"]*\)".*/\1/p' "$real")
  KIV_PRELOAD=""
  sanitizer_preload "$real"
  : >"$WORK/stderr"
  # A window that closes on a key's press (Return on the setup window, Escape in the game) is gone
  # before xdotool sends the release, and the server keeps that key down: the next program's
  # setup window would then take Return as held, never as pressed. Let go of them first.
  [[ -n "${DISPLAY:-}" ]] && { xdotool keyup Return Escape 2>/dev/null || true; }
  if [[ -n "$KIV_PRELOAD" ]]; then
    LD_PRELOAD="$KIV_PRELOAD${LD_PRELOAD:+ $LD_PRELOAD}" "${KIV_LAUNCH[@]}" "$bin" 2>"$WORK/stderr" &
  else
    "${KIV_LAUNCH[@]}" "$bin" 2>"$WORK/stderr" &
  fi
  KIV_PID=$!
}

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

# wait_exit SECONDS: waits for the program to end (SECONDS, at least KIV_MIN_WAIT); its status
# lands in KIV_RC.
wait_exit() {
  local secs
  secs=$(at_least_min_wait "$1")
  wait_until "$secs" kiv_ended || fail "the program did not end within ${secs}s"
  KIV_RC=0
  wait "$KIV_PID" || KIV_RC=$?
  KIV_PID=""
}

# expect_exit SECONDS STATUS: the program ends (within SECONDS, at least KIV_MIN_WAIT) with STATUS.
expect_exit() {
  wait_exit "$1"
  [[ "$KIV_RC" == "$2" ]] || fail "the program ended with status $KIV_RC, expected $2"
}

# find_window NAME [SECONDS]: prints the id of a visible window whose title is exactly NAME, once
# there is one (waiting SECONDS, at least KIV_MIN_WAIT).
find_window() {
  local name=$1 secs id end
  secs=$(at_least_min_wait "${2:-0}")
  end=$(($(now_ms) + secs * 1000))
  while true; do
    id=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | head -n1 || true)
    if [[ -n "$id" ]]; then echo "$id"; return 0; fi
    (( $(now_ms) > end )) && break
    sleep 0.05
  done
  echo "no visible window named '$name' within ${secs}s" >&2
  return 1
}

# window_gone ID: true once the window is unmapped or destroyed.
window_gone() { ! xwininfo -id "$1" 2>/dev/null | grep 'IsViewable' >/dev/null; }

# geometry ID: "X Y W H" of the window's client area on the screen.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /^ *Width:/{w=$2} /^ *Height:/{h=$2} END{print x, y, w, h}'
}

# click_in WINDOW X Y: a player's click at client pixel (X, Y). The pauses let the window draw a
# frame with the pointer in place before the press, as a hand would.
click_in() {
  xdotool mousemove --window "$1" "$2" "$3"
  sleep 0.15
  xdotool click 1
  sleep 0.25
}

# click_twips WINDOW LEFT TOP WIDTH HEIGHT: clicks the middle of a control placed in twips.
click_twips() {
  click_in "$1" $((($2 + $4 / 2) / 15)) $((($3 + $5 / 2) / 15))
}

# Controls of the setup window, in twips: left, top, width, height.
PLAY_BUTTON="4320 4800 1215 375"
QUIT_BUTTON="1680 4800 1215 375"
SCREEN_COMBO="360 4200 2895 315"

# choose_windowed SETUP: opens the full-screen choice and picks its second item, "Windowed".
choose_windowed() {
  # shellcheck disable=SC2086
  click_twips "$1" $SCREEN_COMBO
  # The list opens below the box; its items are one text line apart. It is shown from the
  # second frame after the click, hence the pause.
  sleep 0.2
  click_in "$1" 60 323
}

# press_key WINDOW KEY: a key pressed and released on WINDOW as a keyboard sends it. `xdotool key
# --window` picks its way per event, the real key for the focused window and a synthetic event
# otherwise: when the press opens a window that takes the focus (a message box), the release goes
# synthetic, the server's key stays down and its autorepeat later presses the new window's button.
press_key() {
  xdotool windowfocus --sync "$1"
  xdotool key "$2"
}

# dismiss_box BOX: Return to a message box once it has drawn. The window the Return before it went
# to (setup or confirmation) may have closed on its press, leaving it down in the server, and the
# box acts on a Return's release after its press: let go of it first.
dismiss_box() {
  sleep 0.3
  xdotool keyup Return 2>/dev/null || true
  press_key "$1" Return 2>/dev/null || true
}

# press_escape WINDOW: Escape to the game. The game may close its window on the press, before
# xdotool sends the release, and xdotool then reports an error: the program's end is what counts.
press_escape() { xdotool key --window "$1" Escape 2>/dev/null || true; }

# screenshot NAME [WINDOW]: keeps a picture of WINDOW (default the whole screen) as an artefact.
screenshot() {
  import -window "${2:-root}" "$ARTIFACTS/$CASE-$1.png" 2>/dev/null || fail "screenshot $1 failed"
  echo "$ARTIFACTS/$CASE-$1.png"
}

# grab WINDOW FILE [GEOMETRY]: a picture of the window (or a WxH+X+Y part of it) for comparing.
grab() {
  if [[ -n "${3:-}" ]]; then
    import -window "$1" -crop "$3" +repage "$2" 2>/dev/null
  else
    import -window "$1" "$2" 2>/dev/null
  fi
}

# same_image A B: true when the two pictures have no differing pixel.
same_image() { [[ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" == "0" ]]; }

# paddle_span FILE Y0 Y1: "MINX MAXX" of the paddle's yellow-white pixels in rows Y0..Y1 of a
# picture, or nothing when none is there. The background is grey, the bricks never that yellow.
paddle_span() {
  convert "$1" -crop "x$(($3 - $2 + 1))+0+$2" +repage txt:- 2>/dev/null |
    awk -F'[(),: ]+' 'NR > 1 && $4 > 150 && $5 > 150 && $4 - $6 > 40 {
        if (min == "" || $1 < min) min = $1; if (max == "" || $1 > max) max = $1 }
      END { if (min != "") print min, max }'
}

# paddle_rows_scaled FIELD_H WINDOW_H: "Y0 Y1", the rows in which the paddle of a playfield
# FIELD_H rows high shows in a window WINDOW_H rows high that shows the playfield scaled.
paddle_rows_scaled() { echo $((($1 - 32) * $2 / $1)) $((($1 - 24) * $2 / $1)); }

# paddle_under WINDOW HEIGHT X: true when the paddle's left edge, in a playfield HEIGHT rows
# high shown in WINDOW, lies within 4 pixels of X (the pointer's client x).
paddle_under() {
  grab "$1" "$WORK/frame.png" || return 1
  local span
  span=$(paddle_span "$WORK/frame.png" $(($2 - 32)) $(($2 - 24)))
  [[ -n "$span" && "${span%% *}" -ge $(($3 - 4)) && "${span%% *}" -le $(($3 + 4)) ]]
}

# game_copy_with_ball DIR: a copy of the program in DIR with its own Bitmaps folder, for a case
# that spoils the ball (DIR/Bitmaps/Ball.bmp).
game_copy_with_ball() {
  mkdir -p "$1"
  cp "$KIV_BIN" "$1/kiv"
  cp -r "$(dirname "$KIV_BIN")/Bitmaps" "$1/Bitmaps"
}

# installed_game_plays WHAT [DESKTOP_ENTRY]: the program on the PATH (`kiv`, started from /) opens
# its setup window and Quit ends it with status 0; then a saved windowed game starts and Escape
# ends it with status 0. WHAT names the installation in the messages. With DESKTOP_ENTRY, the
# window's class (WM_CLASS) is the entry's StartupWMClass, by which docks match the two.
installed_game_plays() {
  cd /
  start_kiv kiv
  local setup game
  setup=$(find_window "Enumeration") || fail "the $1 did not open its setup window"
  if [[ -n "${2:-}" ]]; then
    local class wanted
    class=$(xprop -id "$setup" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p')
    wanted=$(sed -n 's/^StartupWMClass=//p' "$2")
    [[ -n "$class" && "$class" == "$wanted" ]] || fail "the $1's window class is '$class', its desktop entry's StartupWMClass '$wanted'"
  fi
  screenshot setup >/dev/null
  # shellcheck disable=SC2086
  click_twips "$setup" $QUIT_BUTTON
  expect_exit 5 0
  write_settings 1 0 0 0 1
  start_kiv kiv
  setup=$(find_window "Enumeration") || fail "the setup window did not open again"
  sleep 0.3
  xdotool key --window "$setup" Return
  game=$(find_window "Frames Per Second: [0-9]+") || fail "the $1 did not start a game"
  screenshot game >/dev/null
  press_escape "$game"
  expect_exit 5 0
}

# setting SECTION KEY: the saved value, or nothing.
setting() {
  [[ -f "$SETTINGS" ]] || return 0
  awk -F= -v s="[$1]" -v k="$2" '$0 == s { on = 1; next } /^\[/ { on = 0 } on && $1 == k { print $2 }' "$SETTINGS"
}

# expect_settings CHECK1 ADAPTERS RENDERER RES SCREEN: the five saved values (their sections and
# keys, in the file's order, are the table kSavedChoices of setup/saved_choices.h).
expect_settings() {
  [[ -f "$SETTINGS" ]] || fail "no settings file at $SETTINGS"
  local got
  got="$(setting check check1) $(setting cmbBox adapters) $(setting cmbBox renderer) $(setting cmbBox res) $(setting cmbBox screen)"
  [[ "$got" == "$*" ]] || fail "saved settings are '$got', expected '$*'; file: $(cat "$SETTINGS")"
}

# write_settings CHECK1 ADAPTERS RENDERER RES SCREEN: a settings file as an earlier run saves it.
write_settings() {
  mkdir -p "$(dirname "$SETTINGS")"
  printf '[check]\ncheck1=%s\n\n[cmbBox]\nadapters=%s\nrenderer=%s\nres=%s\nscreen=%s\n' "$@" >"$SETTINGS"
}

# write_settings_to_rewrite CHECK1 ADAPTERS RENDERER RES SCREEN: the same choices in a file that a
# save must rewrite: its last key is given twice, and a save drops the second line.
write_settings_to_rewrite() {
  write_settings "$@"
  echo "screen=$5" >>"$SETTINGS"
}

# message_box: the id of the program's message box (titled "kiv"); xdotool's search misses it.
message_box() {
  xwininfo -root -tree | awk '/"kiv": \(/ && !found { print $1; found = 1 }'
}

# has_message_box: true while the program's message box is up.
has_message_box() { [[ -n "$(message_box)" ]]; }

# expect_not_remembered REASON: the message box of a save that failed comes up, saying that the
# choice will not be remembered and giving REASON (the system's words, as "Permission denied");
# its picture is kept and it is dismissed.
expect_not_remembered() {
  wait_until 15 has_message_box || fail "no message box said the choice will not be remembered (\"$1\")"
  grep -qF "the choice will not be remembered" "$WORK/stderr" || fail "the message does not say the choice is not remembered"
  grep -qF "$1" "$WORK/stderr" || fail "the message does not give the reason \"$1\""
  local box
  box=$(message_box)
  screenshot "box-${1//[^A-Za-z0-9]/-}" "$box" >/dev/null
  dismiss_box "$box"
}

# play_saved [REASON]: the program, just started on saved choices (ticked, a windowed game),
# starts the game on Return in the setup window; with REASON its save fails first
# (expect_not_remembered), without, no save fails. Escape ends the game with status 0.
play_saved() {
  local setup game
  setup=$(find_window "Enumeration") || fail "the setup window did not open"
  sleep 0.3 # its first frames
  press_key "$setup" Return
  if [[ -n "${1:-}" ]]; then expect_not_remembered "$1"; fi
  game=$(find_window "Frames Per Second: [0-9]+") || fail "the game did not start"
  if [[ -z "${1:-}" ]] && grep -q "could not be saved" "$WORK/stderr"; then
    fail "a save failed: $(cat "$WORK/stderr")"
  fi
  press_escape "$game"
  expect_exit 10 0
}

# signal_cases PLACE...: for each PLACE, a line for each signal a desktop ends a program with:
# "PLACE SIGNAL STATUS [LAUNCHER...]", STATUS being that of a program the signal killed (128 + its
# number). A background program of a script starts with SIGINT ignored, as from a terminal it
# does not: its launcher gives SIGINT its default action back.
signal_cases() {
  local place
  for place in "$@"; do
    printf '%s\n' "$place TERM 143" "$place INT 130 env --default-signal=INT" "$place HUP 129"
  done
}

# ---- Xorg with the dummy video driver: a real X server with RandR and many display modes ----
# XVFB_PID holds this server's process too, so the EXIT trap and fail treat it like Xvfb.
XORG_CONFIG="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/xorg/dummy.conf"

# current_mode: "WIDTHxHEIGHT RATE" of the output's current mode, as xrandr shows it (a
# generated mode's name without its "_60.00"). Here and in the cases, awk reads xrandr's output to
# the end: a reader that stopped early could leave xrandr to die of SIGPIPE, a failure to pipefail.
current_mode() {
  xrandr --current 2>/dev/null | awk '/^[^ ]/ { on = / connected/ } on && /^   / {
      for (i = 2; i <= NF; ++i) if ($i ~ /\*/) { r = $i; gsub(/[*+]/, "", r); sub(/_.*/, "", $1); if (!done) print $1, r; done = 1 } }'
}

# start_xorg [MODE] [--no-wm]: Xorg with the dummy driver on a free display, openbox on it unless
# --no-wm asks for a bare server; the desktop starts in MODE (a mode name of the config, e.g.
# 1400x1050; "" for the config's own first mode). Needs root. It takes no virtual terminal
# (-seat seat1 with no devices), so several run at once.
start_xorg() {
  local mode=${1:-} wm=${2:-} conf="$WORK/xorg.conf"
  [[ $(id -u) -eq 0 ]] || fail "Xorg with the dummy driver must be started as root"
  if ! command -v Xorg >/dev/null || ! command -v xrandr >/dev/null ||
    ! compgen -G "/usr/lib/xorg/modules/drivers/dummy_drv.so" >/dev/null; then
    "$(dirname "${BASH_SOURCE[0]}")/../../tools/install-deps.sh" >&2 ||
      fail "Xorg, its dummy driver or xrandr is missing, and tools/install-deps.sh could not install them"
  fi
  if [[ -n "$mode" ]]; then
    sed "s/^\( *Modes \).*/\1\"$mode\"/" "$XORG_CONFIG" >"$conf"
  else
    cp "$XORG_CONFIG" "$conf"
  fi
  : >"$WORK/display"
  Xorg -displayfd 3 -noreset -nolisten tcp -novtswitch -seat seat1 -config "$conf" \
    -logfile "$WORK/xorg.log" 3>"$WORK/display" >/dev/null 2>&1 &
  XVFB_PID=$!
  wait_until 30 test -s "$WORK/display" || { tail -n 20 "$WORK/xorg.log" >&2 || true; fail "Xorg did not start"; }
  DISPLAY=":$(head -n1 "$WORK/display")"
  export DISPLAY
  wait_until 20 xdpyinfo >/dev/null 2>&1 || fail "Xorg on $DISPLAY does not answer"
  local current
  current=$(current_mode)
  [[ -n "$current" ]] || fail "xrandr shows no current mode on $DISPLAY"
  DESKTOP_MODE=$current
  SCREEN_W=${current%%x*}
  current=${current#*x}
  SCREEN_H=${current%% *}
  [[ "$wm" == --no-wm ]] || start_openbox
}

# server_modes: the display modes of the connected output as the program lists them: one line
# "WIDTH HEIGHT RATE" each, the rate rounded to whole hertz, duplicates dropped, ascending.
server_modes() {
  xrandr --current | awk '/^[^ ]/ { on = / connected/ } on && /^   / {
      split($1, s, "x"); sub(/_.*/, "", s[2])
      for (i = 2; i <= NF; ++i) { r = $i; gsub(/[*+]/, "", r); if (r != "") printf "%d %d %d\n", s[1], s[2], int(r + 0.5) } }' |
    sort -n -k1,1 -k2,2 -k3,3 -u
}

# game_mode ITEM: prints WIDTHxHEIGHT of resolution item ITEM (in server_modes' order); fails when
# that is the desktop's own mode (DESKTOP_MODE).
game_mode() {
  local -a modes
  local w h
  mapfile -t modes < <(server_modes)
  read -r w h _ <<<"${modes[$1]}"
  [[ "${w}x${h}" != "${DESKTOP_MODE%% *}" ]] || fail "item $1 is the desktop's own mode"
  echo "${w}x${h}"
}

# screen_is WIDTHxHEIGHT: true while the output shows a mode of that size.
screen_is() { [[ "$(current_mode)" == "$1 "* ]]; }

# start_fullscreen RES: the program, with a saved full-screen game at resolution item RES and the
# confirmation skipped, started and its game begun (Enter on the setup window). It plays on the
# reference renderer (item 1, or the only item where the hardware one is missing): the switch is
# the same, and Mesa's GL drawing large modes in software would load a machine that runs other
# tests beside it.
start_fullscreen() {
  write_settings 1 0 1 "$1" 0
  start_kiv
  local setup
  setup=$(find_window "Enumeration") || fail "the setup window did not open"
  sleep 0.3 # its first frames
  xdotool key --window "$setup" Return
}

# fullscreen_window: prints the id of the full-screen game window (the program's visible window
# with an empty caption); fails when there is none.
fullscreen_window() {
  local id
  for id in $(xdotool search --onlyvisible --class '^kiv$' 2>/dev/null); do
    [[ "$(xdotool getwindowname "$id" 2>/dev/null)" == "" ]] && { echo "$id"; return 0; }
  done
  return 1
}

# ---- Window managers of players' desktops ----

# WINDOW_MANAGERS: the managers start_wm knows, besides "none".
WINDOW_MANAGERS="openbox metacity xfwm4 kwin_x11 i3 bspwm awesome twm marco"

# wm_manages: true once a window manager names its check window on the root.
wm_manages() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep "window id" >/dev/null; }

# twm_manages: true once twm has made its icon manager window.
twm_manages() { xwininfo -root -tree 2>/dev/null | grep -F '"TWM Icon Manager"' >/dev/null; }

# start_wm NAME: the window manager NAME (one of WINDOW_MANAGERS, or "none" for a bare X server)
# on $DISPLAY, waited for until it manages the screen. The GNOME and Xfce managers and KWin talk
# to D-Bus: each gets a session bus of its own, in a process group of its own that the EXIT trap
# ends. No compositing: the managers' compositors want a GPU these servers lack.
start_wm() {
  local name=$1
  case "$name" in
    none) return 0 ;;
    openbox) start_openbox; return 0 ;;
    metacity) setsid dbus-run-session --config-file="$BUS_CONFIG" -- env XDG_CONFIG_DIRS="$DESKTOP_CONFIG_DIRS" metacity --replace --no-composite --sm-disable >"$WORK/wm.log" 2>&1 & ;;
    xfwm4) setsid dbus-run-session --config-file="$BUS_CONFIG" -- env XDG_CONFIG_DIRS="$DESKTOP_CONFIG_DIRS" xfwm4 --replace --compositor=off >"$WORK/wm.log" 2>&1 & ;;
    kwin_x11) KWIN_COMPOSE=N setsid dbus-run-session --config-file="$BUS_CONFIG" -- env XDG_CONFIG_DIRS="$DESKTOP_CONFIG_DIRS" kwin_x11 --replace >"$WORK/wm.log" 2>&1 & ;;
    marco) setsid dbus-run-session --config-file="$BUS_CONFIG" -- env XDG_CONFIG_DIRS="$DESKTOP_CONFIG_DIRS" marco --replace --no-composite --sm-disable >"$WORK/wm.log" 2>&1 & ;;
    # The tiling managers as installed, with the least configuration they start with; their
    # sockets go into the case's folder.
    i3)
      printf '%s\n' "# i3 config file (v4)" "font pango:monospace 8" "ipc-socket $WORK/i3.socket" >"$WORK/i3.config"
      setsid i3 -c "$WORK/i3.config" >"$WORK/wm.log" 2>&1 &
      ;;
    bspwm)
      printf '#!/bin/sh\nbspc monitor -d one two\n' >"$WORK/bspwmrc"
      chmod +x "$WORK/bspwmrc"
      BSPWM_SOCKET="$WORK/bspwm.socket" setsid bspwm -c "$WORK/bspwmrc" >"$WORK/wm.log" 2>&1 &
      ;;
    # awesome's own configuration (the one in /etc/xdg: its rc.lua is what players start with),
    # its panel at the top included.
    awesome) setsid dbus-run-session --config-file="$BUS_CONFIG" -- awesome >"$WORK/wm.log" 2>&1 & ;;
    # twm names nothing on the root; its icon manager window shows it runs.
    twm) setsid twm >"$WORK/wm.log" 2>&1 & ;;
    *) fail "start_wm: no window manager named '$name'" ;;
  esac
  WM_GROUP=$!
  local ready=wm_manages
  [[ "$name" == twm ]] && ready=twm_manages
  wait_until 40 "$ready" || { tail -n 20 "$WORK/wm.log" >&2 || true; fail "$name did not start"; }
  # The check window comes before the manager has settled (KWin reads its configuration, xfwm4
  # its theme): a window mapped meanwhile may be managed by half.
  sleep 1
}

# x_focus: the id of the window that holds the X keyboard focus, as xdotool names it in decimal;
# "none" for None or PointerRoot.
x_focus() {
  local id
  id=$(xdotool getwindowfocus -f 2>/dev/null || true)
  [[ -n "$id" && "$id" != 0 && "$id" != 1 ]] && { echo "$id"; return 0; }
  echo none
}
