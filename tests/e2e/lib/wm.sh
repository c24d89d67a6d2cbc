# Window managers of players' desktops, and the X focus they give. Sourced by lib.sh.
# shellcheck shell=bash disable=SC2034 # the globals set here are read by the cases

# openbox reads the cases' own configuration, not the machine's /etc/xdg/openbox/rc.xml.
OPENBOX_CONFIG="$E2E_DIR/openbox-rc.xml"

# start_openbox: openbox on $DISPLAY, waited for until it manages the screen (it names its check
# window on the root then).
start_openbox() {
  openbox --config-file "$OPENBOX_CONFIG" >/dev/null 2>&1 &
  WM_PID=$!
  wait_until 20 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep "window id" >/dev/null' ||
    fail "openbox did not start"
}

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
