# The program: started, found by its windows, driven by keys, ended. Sourced by lib.sh.
# shellcheck shell=bash disable=SC2034 # the globals set here are read by the cases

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
  wait_settled "$1" "the message box"
  # A pause, not an event: the box takes a Return only a moment after it has drawn (on Xorg a
  # Return at once is lost), and nothing it shows tells when.
  sleep 0.3
  xdotool keyup Return 2>/dev/null || true
  press_key "$1" Return 2>/dev/null || true
}

# press_escape WINDOW: Escape to the game. The game may close its window on the press, before
# xdotool sends the release, and xdotool then reports an error: the program's end is what counts.
press_escape() { xdotool key --window "$1" Escape 2>/dev/null || true; }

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
  click_control "$setup" "$QUIT_BUTTON"
  expect_exit 5 0
  write_settings 1 0 0 0 1
  start_kiv kiv
  setup=$(find_window "Enumeration") || fail "the setup window did not open again"
  wait_settled "$setup" "the setup window"
  xdotool key --window "$setup" Return
  game=$(find_window "Frames Per Second: [0-9]+") || fail "the $1 did not start a game"
  screenshot game >/dev/null
  press_escape "$game"
  expect_exit 5 0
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
  wait_settled "$setup" "the setup window"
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
  wait_settled "$setup" "the setup window"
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
