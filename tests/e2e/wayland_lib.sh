# shellcheck shell=bash
# Helpers of the Wayland cases, sourced after lib.sh: a compositor started headless by the case
# in a process group of its own, and ways to see and drive it. Every case ends its compositor,
# whatever way the case ends.
: "${KIV_WL_INPUT:?KIV_WL_INPUT must name the virtual input helper}"
: "${KIV_SDL_MODES:?KIV_SDL_MODES must name the display-mode lister}"
COMPOSITOR_PGID=""
# The compositor's log, in the case's folder once a compositor starts.
COMPOSITOR_LOG=""
INPUT_PID=""
INPUT_FD=""
OUTPUT_W=0
OUTPUT_H=0

# wayland_cleanup: the program, the virtual input and the compositor's group end before the
# shared cleanup, whatever way the case ends.
wayland_cleanup() {
  if [[ -n "$KIV_PID" ]]; then kill -9 "$KIV_PID" 2>/dev/null || true; KIV_PID=""; fi
  if [[ -n "$INPUT_PID" ]]; then kill "$INPUT_PID" 2>/dev/null || true; fi
  if [[ -n "$COMPOSITOR_PGID" ]]; then
    kill -TERM -- "-$COMPOSITOR_PGID" 2>/dev/null || true
    wait_until 5 sh -c "! kill -0 -- -$COMPOSITOR_PGID 2>/dev/null" || kill -KILL -- "-$COMPOSITOR_PGID" 2>/dev/null || true
  fi
}
E2E_CLEANUP_HOOKS+=(wayland_cleanup)

# wayland_fail_report: what the compositor showed and said, before the shared report of a failure.
wayland_fail_report() {
  if [[ -n "$COMPOSITOR_PGID" && -n "${WAYLAND_DISPLAY:-}" ]]; then
    grim "$ARTIFACTS/$CASE-failure-output.png" 2>/dev/null || true
    if [[ -n "${SWAYSOCK:-}" ]]; then echo "--- sway's windows:" >&2; sway_windows >&2 || true; fi
  fi
  if [[ -s "$COMPOSITOR_LOG" ]]; then echo "--- compositor log (end):" >&2; tail -n 15 "$COMPOSITOR_LOG" >&2; fi
  return 0
}
E2E_FAIL_HOOKS+=(wayland_fail_report)

# compositor_user: the user a wlroots compositor runs as: nobody when this is root (sway and cage
# refuse root), else this user.
compositor_user() {
  if [[ $(id -u) -eq 0 ]]; then echo nobody; else id -un; fi
}

# start_wlroots COMMAND...: a wlroots compositor headless, as compositor_user, its runtime folder
# $WORK/run (exported as XDG_RUNTIME_DIR). setsid: the compositor, its Xwayland and whatever they
# start share one process group, ended as one. The case's mark goes with them through the
# emptied environment.
start_wlroots() {
  local run=("env") runtime="$WORK/run"
  COMPOSITOR_LOG="$WORK/compositor.log"
  mkdir -m 0700 "$runtime"
  if [[ $(id -u) -eq 0 ]]; then
    chmod 0711 "$WORK"
    chown nobody:nogroup "$runtime"
    run=(setpriv --reuid=nobody --regid=nogroup --clear-groups env)
  fi
  setsid "${run[@]}" -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" KIV_E2E_RUN="$KIV_E2E_RUN" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 "$@" >"$COMPOSITOR_LOG" 2>&1 &
  COMPOSITOR_PGID=$!
  export XDG_RUNTIME_DIR="$runtime"
}

# runtime_socket PATTERN: prints the first socket in XDG_RUNTIME_DIR whose name matches the glob
# PATTERN ("wayland-[0-9]" matches wayland-0 to wayland-9); fails when there is none.
runtime_socket() {
  local f
  for f in "$XDG_RUNTIME_DIR"/$1; do
    [[ -S "$f" ]] && { echo "$f"; return 0; }
  done
  return 1
}

# start_sway [WIDTHxHEIGHT] [--tiling]: sway headless on an output of that size (1280x1024 by
# default), with Xwayland, windows floating at their own size (with --tiling, only those that sway
# itself floats, as a player's sway does). Exports WAYLAND_DISPLAY, XDG_RUNTIME_DIR, SWAYSOCK and
# DISPLAY (its Xwayland), and gives the seat the virtual pointer and keyboard.
start_sway() {
  local mode=${1:-1280x1024} runtime="$WORK/run" floating
  floating=$'for_window [app_id=".*"] floating enable\nfor_window [class=".*"] floating enable'
  [[ "${2:-}" == --tiling ]] && floating=""
  OUTPUT_W=${mode%x*}
  OUTPUT_H=${mode#*x}
  # Xwayland admits only its own user: the program and xdotool run as this one.
  cat >"$WORK/sway.conf" <<CONF
xwayland enable
output HEADLESS-1 mode $mode
$floating
exec sh -c 'xhost +si:localuser:$(id -un) >/dev/null; echo "\$DISPLAY" >$runtime/x-display'
CONF
  chmod 0644 "$WORK/sway.conf"
  start_wlroots sway -c "$WORK/sway.conf"
  wait_until 30 runtime_socket "wayland-[0-9]" >/dev/null || fail "sway did not start (as $(compositor_user))"
  WAYLAND_DISPLAY=$(basename "$(runtime_socket "wayland-[0-9]")")
  export WAYLAND_DISPLAY
  wait_until 30 runtime_socket "sway-ipc.*.sock" >/dev/null || fail "sway opened no IPC socket"
  SWAYSOCK=$(runtime_socket "sway-ipc.*.sock")
  export SWAYSOCK
  wait_until 30 test -s "$runtime/x-display" || fail "sway started no Xwayland"
  DISPLAY=$(head -n1 "$runtime/x-display")
  export DISPLAY
  wait_until 30 xdpyinfo >/dev/null 2>&1 || fail "sway's Xwayland on $DISPLAY does not answer"
  start_input
}

# start_cage: the kiosk compositor cage headless (on its default output, 1280x720), with
# Xwayland: DISPLAY becomes its Xwayland. Its one client only holds the session open; the program
# and xdotool come as further X clients.
start_cage() {
  local runtime="$WORK/run"
  start_wlroots cage -- sh -c "xhost +si:localuser:$(id -un) >/dev/null; echo \"\$DISPLAY\" >$runtime/x-display; exec sleep 86400"
  wait_until 30 test -s "$runtime/x-display" || fail "cage started no Xwayland (as $(compositor_user))"
  DISPLAY=$(head -n1 "$runtime/x-display")
  export DISPLAY
  wait_until 30 xdpyinfo >/dev/null 2>&1 || fail "cage's Xwayland on $DISPLAY does not answer"
  read -r OUTPUT_W OUTPUT_H < <(xdpyinfo | awk '/dimensions:/ { split($2, s, "x"); print s[1], s[2] }')
}

# wlroots_expect_dialog: expect_dialog for a wlroots compositor's X window manager, which writes
# _NET_WM_STATE itself and keeps only the states it knows (modal, focused, full screen): the
# skip-taskbar state is dropped (it has no taskbar). The dialogs are checked for the rest: a
# dialog, transient for the setup window, modal where asked.
# shellcheck disable=SC2034 # read by expect_dialog
wlroots_expect_dialog() { DIALOG_MODAL_STATES=(_NET_WM_STATE_MODAL); }

# start_input: the virtual pointer and keyboard (kiv_wl_input) on the seat, taking commands
# through wl_input.
start_input() {
  mkfifo "$WORK/input.fifo"
  : >"$WORK/input.out"
  "$KIV_WL_INPUT" "$OUTPUT_W" "$OUTPUT_H" <"$WORK/input.fifo" >"$WORK/input.out" 2>"$WORK/input.err" &
  INPUT_PID=$!
  exec {INPUT_FD}>"$WORK/input.fifo"
  wait_until 20 grep -qx ready "$WORK/input.out" || fail "the virtual input did not start: $(cat "$WORK/input.err")"
}

# wl_input COMMAND...: one command to the virtual devices ("move X Y", "click", "key NAME"),
# waited for until the compositor has taken it.
wl_input() {
  local before
  before=$(grep -cx ok "$WORK/input.out" || true)
  echo "$*" >&"$INPUT_FD"
  wait_until 10 sh -c "[ \$(grep -cx ok '$WORK/input.out') -gt $before ]" ||
    fail "the virtual input did not take '$*': $(cat "$WORK/input.err")"
}

# sway_windows: one line per client window: NAME<TAB>X Y W H (its content on the output)
# FULLSCREEN SHELL FOCUSED.
sway_windows() {
  swaymsg -t get_tree | jq -r '.. | objects | select(.pid? != null and (.type == "con" or .type == "floating_con"))
    | "\(.name)\t\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y) \(.window_rect.width) \(.window_rect.height) \(.fullscreen_mode) \(.shell) \(.focused)"'
}

# sway_window NAME [SECONDS]: "X Y W H FULLSCREEN SHELL FOCUSED" of the window titled exactly NAME,
# waited for until it is there.
sway_window() {
  local name=$1 secs=${2:-15} line end
  end=$(($(now_ms) + secs * 1000))
  while true; do
    line=$(sway_windows 2>/dev/null | awk -F'\t' -v n="$name" '$1 ~ "^" n "$" && !found { print $2; found = 1 }')
    if [[ -n "$line" ]]; then echo "$line"; return 0; fi
    (( $(now_ms) > end )) && break
    sleep 0.1
  done
  echo "no window named '$name' within ${secs}s" >&2
  return 1
}

# sway_floating_line NAME: "TYPE X Y W H CW CH" of the window titled exactly NAME: its container's
# type and frame, and its content's size; nothing while there is none.
sway_floating_line() {
  swaymsg -t get_tree | jq -r --arg n "$1" '.. | objects | select(.name? == $n and .pid? != null)
    | "\(.type) \(.rect.x) \(.rect.y) \(.rect.width) \(.rect.height) \(.window_rect.width) \(.window_rect.height)"' | head -n1
}

# sway_floats_centred NAME W H: true while the window titled NAME floats, its content W x H (any
# size for 0 0), its frame centred on the output to 2 pixels.
sway_floats_centred() {
  local type x y w h cw ch
  read -r type x y w h cw ch <<<"$(sway_floating_line "$1")"
  [[ "$type" == floating_con ]] && [[ "$2 $3" == "0 0" || "$cw $ch" == "$2 $3" ]] || return 1
  local dx=$((2 * x + w - OUTPUT_W)) dy=$((2 * y + h - OUTPUT_H))
  ((dx >= -4 && dx <= 4 && dy >= -4 && dy <= 4))
}

# sway_expect_floating NAME W H: the window titled exactly NAME shows, floating at its size W x H
# (any for 0 0) and centred on the output, within 30 s.
sway_expect_floating() {
  wait_until 30 sh -c "swaymsg -t get_tree | grep -qF '\"name\": \"$1\"'" || fail "no window named '$1'"
  wait_until 15 sway_floats_centred "$@" ||
    fail "'$1' does not float at ${2}x$3 centred on the ${OUTPUT_W}x$OUTPUT_H output: $(sway_floating_line "$1")" \
      "(type, frame x y w h, content w h)"
  echo "$1 floats centred: $(sway_floating_line "$1")"
}

# sway_gone NAME: true once no window is titled exactly NAME.
sway_gone() { [[ -z "$(sway_window "$1" 0 2>/dev/null)" ]]; }

# sway_launch [DRIVER]: the program is started under SDL's video driver DRIVER (the session's
# choice, Xwayland, when none).
sway_launch() {
  KIV_LAUNCH=()
  # shellcheck disable=SC2034 # start_kiv's launcher
  [[ -n "${1:-}" ]] && KIV_LAUNCH=(env SDL_VIDEODRIVER="$1")
  # SDL's Wayland driver and libwayland keep about 2.7 KB at exit (7 blocks, with no frame of ours
  # on their stacks, and none past the library to tell one from a leak of ours): a sanitized
  # program leaves the leak checks on this driver to the X cases, which run the same code.
  # shellcheck disable=SC2034
  [[ "${1:-}" == wayland ]] && KIV_LAUNCH+=(ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")
  return 0
}

# sway_focused NAME: true while the window titled NAME has the focus.
sway_focused() { [[ "$(sway_window "$1" 1 2>/dev/null | awk '{print $7}')" == true ]]; }

# output_shot FILE [X Y W H]: a picture of the output (or of that part of it).
output_shot() {
  if [[ $# -gt 1 ]]; then grim -g "$2,$3 ${4}x$5" "$1"; else grim "$1"; fi
}

# sway_shot NAME FILE: a picture of the content of the window titled exactly NAME, as the output
# shows it; fails while there is no such window.
sway_shot() {
  local x y w h
  read -r x y w h _ <<<"$(sway_window "$1" 0 2>/dev/null)"
  [[ -n "$h" ]] && output_shot "$2" "$x" "$y" "$w" "$h"
}

# wl_paddle_under X Y W H PX: true when, in a window whose content lies at X Y W H on the output,
# the paddle's left edge is within 4 pixels of client x PX.
wl_paddle_under() {
  output_shot "$WORK/frame.png" "$1" "$2" "$3" "$4" || return 1
  local span
  span=$(paddle_span "$WORK/frame.png" $(($4 - 32)) $(($4 - 24)))
  [[ -n "$span" && "${span%% *}" -ge $(($5 - 4)) && "${span%% *}" -le $(($5 + 4)) ]]
}

# wl_point_at NAME PX PY: moves the pointer to client pixel (PX, PY) of the window titled NAME
# (by a pixel either way in turn, as a hand keeps moving, so that a game that was not yet reading
# the pointer gets a motion too); true once the paddle is under it. The window is looked up each
# time: sway may still be placing it, its title bar added, when it first shows.
wl_point_at() {
  local x y w h
  read -r x y w h _ <<<"$(sway_window "$1" 1 2>/dev/null)"
  [[ -n "$h" ]] || return 1
  WL_NUDGE=$((1 - ${WL_NUDGE:-0}))
  wl_input move $((x + $2 + WL_NUDGE)) $((y + $3))
  sleep 0.1
  wl_paddle_under "$x" "$y" "$w" "$h" "$2"
}

# paddle_at_bottom: true when the paddle shows in the output's bottom tenth: the playfield, whose
# paddle runs 24 to 32 rows above its bottom, is stretched over the whole output.
paddle_at_bottom() {
  output_shot "$WORK/output.png" || return 1
  [[ -n "$(paddle_span "$WORK/output.png" $((OUTPUT_H * 9 / 10)) $((OUTPUT_H - 1)))" ]]
}

# sdl_mode_item WIDTH HEIGHT [DRIVER]: the item of the game's resolution list that is WIDTHxHEIGHT,
# as SDL lists the first display's modes under DRIVER (the session's default when none): the
# list is the modes smallest first, one for each size and rate.
sdl_mode_item() {
  # A sanitized build's lister would fail on what the video drivers keep at exit: not its concern.
  local item lister=(env -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 "$KIV_SDL_MODES")
  [[ -n "${3:-}" ]] && lister=(env SDL_VIDEODRIVER="$3" ASAN_OPTIONS=detect_leaks=0 "$KIV_SDL_MODES")
  item=$("${lister[@]}" | awk '$1 == "mode" { print $2, $3, $4 }' |
    sort -n -k1,1 -k2,2 -k3,3 -u | awk -v w="$1" -v h="$2" '$1 == w && $2 == h && item == "" { item = NR - 1 } END { print item }')
  [[ -n "$item" ]] || fail "SDL lists no ${1}x$2 mode${3:+ under $3}"
  echo "$item"
}

# sway_fullscreen: "X Y W H" of the full-screen window on sway's output; fails when there is none.
sway_fullscreen() {
  local line
  line=$(swaymsg -t get_tree | jq -r '.. | objects | select(.pid? != null and .fullscreen_mode? == 1)
    | "\(.rect.x) \(.rect.y) \(.rect.width) \(.rect.height)"' | head -n1)
  [[ -n "$line" ]] && echo "$line"
}

# sway_covers: true while a full-screen window lies over the whole output.
sway_covers() { [[ "$(sway_fullscreen 2>/dev/null)" == "0 0 $OUTPUT_W $OUTPUT_H" ]]; }

# sway_start_game RES SCREEN: the program with saved settings (the confirmation skipped, the
# reference renderer, resolution item RES, SCREEN 0 full screen or 1 windowed), its game begun
# with Return on the setup window once that has the focus.
sway_start_game() {
  write_settings 1 0 1 "$1" "$2"
  start_kiv
  sway_window Enumeration 30 >/dev/null || fail "the setup window did not open"
  wait_until 15 sway_focused Enumeration || fail "the setup window did not get the focus"
  rm -f "$WORK/settle-last.png"
  wait_until 30 picture_settled sway_shot Enumeration || fail "the setup window did not draw itself and come to rest"
  wl_input key Return
}

# sway_plays [DRIVER]: on sway (already started), the program under SDL's video driver DRIVER
# (the session's choice, Xwayland, when none): a windowed game plays with the paddle under the
# pointer, full screen at the output's own mode and at 1024x768 covers the output; Escape ends
# each with status 0.
sway_plays() {
  local driver=${1:-} item game w h
  sway_launch "$driver"
  item=$(sdl_mode_item 800 600 "$driver")
  sway_start_game "$item" 1
  game=$(sway_window "Frames Per Second: [0-9]+" 30) || fail "windowed: no game window"
  read -r _ _ w h _ <<<"$game"
  [[ "$w $h" == "800 600" ]] || fail "windowed: the game window is ${w}x$h, expected 800x600"
  wait_until 15 wl_point_at "Frames Per Second: [0-9]+" 300 400 || fail "windowed: the paddle is not under the pointer"
  cp "$WORK/frame.png" "$ARTIFACTS/$CASE-windowed.png"
  wl_input key Escape
  expect_exit 15 0
  local mode
  for mode in "${OUTPUT_W}x$OUTPUT_H" 1024x768; do
    item=$(sdl_mode_item "${mode%x*}" "${mode#*x}" "$driver")
    sway_start_game "$item" 0
    wait_until 20 sway_covers || fail "full screen $mode: no full-screen window over the ${OUTPUT_W}x$OUTPUT_H output" \
      "(full screen: $(sway_fullscreen || echo none))"
    wait_until 15 paddle_at_bottom || fail "full screen $mode: the game does not fill the output"
    cp "$WORK/output.png" "$ARTIFACTS/$CASE-fullscreen-$mode.png"
    kiv_ended && fail "full screen $mode: the program ended"
    wl_input key Escape
    expect_exit 15 0
  done
}

# ---- GNOME's mutter and KDE's kwin_wayland, headless, driven through their Xwayland ----

# compositor_xwayland: the display of the Xwayland the compositor's process group runs, or nothing.
compositor_xwayland() {
  ps -eo pgid=,args= | awk -v g="$COMPOSITOR_PGID" '$1 == g && $2 ~ /Xwayland$/ {
      for (i = 3; i <= NF; ++i) if ($i ~ /^:[0-9]+$/ && !found) { print $i; found = 1 } }'
}

has_xwayland() { [[ -n "$(compositor_xwayland)" ]]; }

# start_session_compositor NAME COMMAND...: COMMAND (a compositor with Xwayland) under a session
# bus of its own, in a process group of its own, on an output of 1280x1024; DISPLAY becomes its
# Xwayland, waited for until its window manager manages the screen.
start_session_compositor() {
  local name=$1; shift
  COMPOSITOR_LOG="$WORK/compositor.log"
  OUTPUT_W=1280
  OUTPUT_H=1024
  export XDG_RUNTIME_DIR="$WORK/run"
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
  setsid dbus-run-session --config-file="$BUS_CONFIG" -- env XDG_CONFIG_DIRS="$DESKTOP_CONFIG_DIRS" "$@" \
    >"$COMPOSITOR_LOG" 2>&1 &
  COMPOSITOR_PGID=$!
  wait_until 60 runtime_socket "wayland-[0-9]" >/dev/null || fail "$name did not start"
  WAYLAND_DISPLAY=$(basename "$(runtime_socket "wayland-[0-9]")")
  export WAYLAND_DISPLAY
  wait_until 60 has_xwayland || fail "$name started no Xwayland"
  DISPLAY=$(compositor_xwayland)
  export DISPLAY
}

# start_mutter: GNOME's compositor, whose Xwayland wants the auth file it leaves in XDG_RUNTIME_DIR.
start_mutter() {
  start_session_compositor mutter mutter --wayland --headless --virtual-monitor 1280x1024
  wait_until 30 mutter_auth >/dev/null || fail "mutter left no Xwayland auth file"
  XAUTHORITY=$(mutter_auth)
  export XAUTHORITY
  wait_compositor_wm mutter
}

# mutter_auth: the auth file of mutter's Xwayland; fails while there is none.
mutter_auth() {
  local f
  for f in "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.*; do
    [[ -f "$f" ]] && { echo "$f"; return 0; }
  done
  return 1
}

# start_gnome_shell: GNOME Shell as a headless session of its own (mutter inside), on a system
# bus of the case's own (it asks for logind, accounts and the like, and goes on without them) and
# a session bus of its own, on whose address gnome_shell_call reaches it. It opens with its
# Overview up, which holds the keyboard: it is closed, as a user leaving it.
start_gnome_shell() {
  cat >"$WORK/system-bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$WORK/system-bus.socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default"><allow user="*"/><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/></policy>
</busconfig>
CONF
  # The system bus goes with the compositor's process group.
  # shellcheck disable=SC2016 # expanded by that shell
  start_session_compositor gnome-shell sh -c '
    dbus-daemon --nofork --nopidfile --config-file="$1" &
    while [ ! -S "$2" ]; do sleep 0.05; done
    echo "$DBUS_SESSION_BUS_ADDRESS" >"$3"
    DBUS_SYSTEM_BUS_ADDRESS="unix:path=$2" exec gnome-shell --headless --wayland --virtual-monitor 1280x1024' \
    sh "$WORK/system-bus.conf" "$WORK/system-bus.socket" "$WORK/shell-bus"
  wait_until 30 mutter_auth >/dev/null || fail "gnome-shell left no Xwayland auth file"
  XAUTHORITY=$(mutter_auth)
  export XAUTHORITY
  wait_compositor_wm gnome-shell
  wait_until 30 gnome_shell_call Set org.gnome.Shell OverviewActive "<false>" || fail "gnome-shell's Overview would not close"
  wait_until 30 overview_closed || fail "gnome-shell's Overview stays up"
}

# overview_closed: true while gnome-shell says its Overview is not up.
overview_closed() { [[ "$(gnome_shell_call Get org.gnome.Shell OverviewActive)" == "(<false>,)" ]]; }

# gnome_shell_call METHOD ARG...: a call of org.freedesktop.DBus.Properties' METHOD on the shell.
gnome_shell_call() {
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$WORK/shell-bus") gdbus call --session --dest org.gnome.Shell \
    --object-path /org/gnome/Shell --method "org.freedesktop.DBus.Properties.$1" "${@:2}" 2>/dev/null
}

# start_kwin: KDE's compositor, run from a copy: the installed binary carries a file capability
# that these machines refuse to execute.
start_kwin() {
  cp "$(command -v kwin_wayland)" "$WORK/kwin_wayland"
  start_session_compositor kwin_wayland "$WORK/kwin_wayland" --virtual --xwayland --width 1280 --height 1024
  wait_compositor_wm kwin_wayland
}

# wait_compositor_wm NAME: waits until Xwayland answers and the compositor manages its screen.
wait_compositor_wm() {
  wait_until 30 xdpyinfo >/dev/null 2>&1 || fail "$1's Xwayland on $DISPLAY does not answer"
  wait_until 30 wm_manages || fail "$1 does not manage its Xwayland screen"
  # The manager settles after naming its check window (as with the X managers).
  sleep 1
}

# x_covers W H: true while the full-screen game window lies at +0+0, W x H (the mode, which
# Xwayland scales to the output) or the output's size, and shows the paddle in its bottom tenth.
x_covers() {
  local game geo
  game=$(fullscreen_window) || return 1
  geo=$(geometry "$game")
  [[ "$geo" == "0 0 $1 $2" || "$geo" == "0 0 $OUTPUT_W $OUTPUT_H" ]] || return 1
  grab "$game" "$WORK/game.png" || return 1
  local h=${geo##* }
  [[ -n "$(paddle_span "$WORK/game.png" $((h * 9 / 10)) $((h - 1)))" ]]
}

# xwayland_fullscreen_plays [MODE...]: through the compositor's Xwayland, full screen at each
# MODE (the output's own mode and 1024x768 unless told) covers the output, and Escape ends each
# game with status 0.
# shellcheck disable=SC2120 # the modes are the caller's to name, or not
xwayland_fullscreen_plays() {
  local mode item game modes=("$@")
  ((${#modes[@]} > 0)) || modes=("${OUTPUT_W}x$OUTPUT_H" 1024x768)
  for mode in "${modes[@]}"; do
    item=$(sdl_mode_item "${mode%x*}" "${mode#*x}")
    start_fullscreen "$item"
    wait_until 20 x_covers "${mode%x*}" "${mode#*x}" ||
      fail "full screen $mode: no game window over the output (game window: $(fullscreen_window >/dev/null && geometry "$(fullscreen_window)" || echo none))"
    cp "$WORK/game.png" "$ARTIFACTS/$CASE-fullscreen-$mode.png"
    kiv_ended && fail "full screen $mode: the program ended"
    game=$(fullscreen_window)
    press_escape "$game"
    expect_exit 15 0
  done
}
