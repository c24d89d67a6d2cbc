# X servers: Xvfb, and Xorg with the dummy driver and its display modes. Sourced by lib.sh.
# shellcheck shell=bash disable=SC2034 # the globals set here are read by the cases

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

# ---- Xorg with the dummy video driver: a real X server with RandR and many display modes ----
# XVFB_PID holds this server's process too, so the EXIT trap and fail treat it like Xvfb.
XORG_CONFIG="$E2E_DIR/xorg/dummy.conf"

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
    "$E2E_DIR/../../tools/install-deps.sh" >&2 ||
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
