# The end-to-end tests' library: a private X server, the real program, a scripted player. Each
# case sources this file (and any room of its own kind: lib_keyboard.sh, wayland_lib.sh), then
# calls e2e_setup, which gives it a folder, a settings folder and a session bus of its own.
# The library's rooms, in lib/:
#   case.sh      e2e_setup, the cleanup, fail and pass, the hooks, waits
#   bus.sh       the case's session bus and the configuration of every bus it starts
#   servers.sh   Xvfb, Xorg with the dummy driver, display modes
#   wm.sh        window managers and the X focus
#   game.sh      the program: started, its windows found, keys pressed, its end awaited
#   controls.sh  where the windows' controls are (from the program's design table), clicks on them
#   settings.sh  the saved settings file
#   pictures.sh  screenshots, grabs compared, the paddle found
# shellcheck shell=bash
set -Eeuo pipefail
# A command that fails outside a test of its status ends the case; say which, or the log is empty.
trap 'echo "FAIL [${CASE:-?}]: line $LINENO: \"$BASH_COMMAND\" exited $?" >&2' ERR

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib/case.sh
. "$E2E_DIR/lib/case.sh"
# shellcheck source=lib/bus.sh
. "$E2E_DIR/lib/bus.sh"
# shellcheck source=lib/servers.sh
. "$E2E_DIR/lib/servers.sh"
# shellcheck source=lib/wm.sh
. "$E2E_DIR/lib/wm.sh"
# shellcheck source=lib/game.sh
. "$E2E_DIR/lib/game.sh"
# shellcheck source=lib/controls.sh
. "$E2E_DIR/lib/controls.sh"
# shellcheck source=lib/settings.sh
. "$E2E_DIR/lib/settings.sh"
# shellcheck source=lib/pictures.sh
. "$E2E_DIR/lib/pictures.sh"
