#!/usr/bin/env bash
# Settings that cannot be written: the game plays as chosen all the same, and nothing on disk
# changes. In a read-only settings folder a file that already holds the choices is not written
# at all, so nothing is said; one that would change gets the message "the choice will not be
# remembered" with the reason; on a full disk (a small tmpfs) likewise, and no lock file is made
# there where none was. The program runs as an
# unprivileged user (nobody) when the test runs as root, so that the permission bits hold; the
# tmpfs needs root to be mounted.
. "$(dirname "$0")/lib.sh"
e2e_setup

(( $(id -u) == 0 )) || fail "this case mounts a tmpfs and runs the program as nobody: it needs root"
chmod 711 "$WORK"
game_dir="$WORK/game"
game_copy_with_ball "$game_dir"
chmod -R a+rX "$game_dir"
home="$WORK/home"
mkdir -p "$home"
chown nobody "$home"
start_x 1024x768

# play_as_player [REASON]: the saved windowed game as nobody, started and ended by play_saved.
# It gets a session bus of its own: the case's admits only its own user.
play_as_player() {
  KIV_PRELOAD=""
  sanitizer_preload "$game_dir/kiv"
  : >"$WORK/stderr"
  xdotool keyup Return Escape 2>/dev/null || true
  setpriv --reuid=nobody --regid=nogroup --clear-groups /usr/bin/env HOME="$home" XDG_CACHE_HOME="$home/.cache" \
    XDG_CONFIG_HOME="$XDG_CONFIG_HOME" dbus-run-session --config-file="$BUS_CONFIG" -- \
    /usr/bin/env ${KIV_PRELOAD:+LD_PRELOAD="$KIV_PRELOAD"} "$game_dir/kiv" 2>"$WORK/stderr" &
  KIV_PID=$!
  play_saved "$@"
}
# on_disk: every entry under the settings folder with its inode, size, mode and last changes.
on_disk() { find "$XDG_CONFIG_HOME" -printf '%p %i %s %m %T@ %C@\n' | sort; }

# A read-only settings folder whose file holds the choices already: nothing to write, nothing said.
write_settings 1 0 1 0 1
chown -R nobody "$XDG_CONFIG_HOME"
chmod 555 "$XDG_CONFIG_HOME/kiv"
before=$(on_disk)
play_as_player
[[ "$(on_disk)" == "$before" ]] || fail "the read-only folder changed: $(diff <(echo "$before") <(on_disk))"

# The same folder, a file the save would change (a key given twice loses its second line).
chmod 755 "$XDG_CONFIG_HOME/kiv"
write_settings_to_rewrite 1 0 1 0 1
chown nobody "$SETTINGS"
chmod 555 "$XDG_CONFIG_HOME/kiv"
before=$(on_disk)
play_as_player "Permission denied"
[[ "$(on_disk)" == "$before" ]] || fail "the read-only folder changed: $(diff <(echo "$before") <(on_disk))"

# A full disk: a 64 KB tmpfs, filled up.
chmod 755 "$XDG_CONFIG_HOME/kiv"
disk="$WORK/disk"
mkdir -p "$disk"
mount -t tmpfs -o size=64k,uid=65534,gid=65534,mode=0755 kiv-e2e-full "$disk"
unmount_disk() { umount "$disk" 2>/dev/null || true; }
E2E_CLEANUP_HOOKS+=(unmount_disk)
XDG_CONFIG_HOME="$disk/config"
SETTINGS="$XDG_CONFIG_HOME/kiv/settings.ini"
mkdir -p "$XDG_CONFIG_HOME/kiv"
write_settings_to_rewrite 1 0 1 0 1
# The lock a save takes is made ahead, as an earlier save left it: then only the data misses room.
: >"$SETTINGS.lock"
chown -R nobody "$XDG_CONFIG_HOME"
head -c 1M /dev/zero >"$disk/filler" 2>/dev/null || true
(( $(df --output=avail -B1 "$disk" | tail -n1) == 0 )) || fail "the tmpfs is not full"
before=$(on_disk)
saved=$(cat "$SETTINGS")
play_as_player "No space left on device"
[[ "$(on_disk)" == "$before" ]] || fail "the full disk changed: $(diff <(echo "$before") <(on_disk))"
[[ "$(cat "$SETTINGS")" == "$saved" ]] || fail "the settings file changed on the full disk"
# The same disk with no lock file yet: the save that cannot be made makes none.
rm "$SETTINGS.lock"
before=$(on_disk)
play_as_player "No space left on device"
[[ "$(on_disk)" == "$before" ]] || fail "the full disk without a lock file changed: $(diff <(echo "$before") <(on_disk))"

pass "read-only folder: the same choices play with nothing said or written; changed ones play after \"Permission denied\"; full disk, with a lock file or none yet: play after \"No space left on device\"; nothing on disk changed"
