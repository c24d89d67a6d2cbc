#!/usr/bin/env bash
# The play command run by a user who is not root, on a machine without sudo, where a package it
# needs is missing: it names what it must install and that this needs root or sudo, and ends
# with status 1 (it used to end with "sudo: command not found", status 127).
. "$(dirname "$0")/lib.sh"
e2e_setup
(( $(id -u) == 0 )) || fail "this case runs the play command as nobody: it needs root"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

# The two scripts, where nobody reads them; a PATH of the commands they use and no sudo; and a
# dpkg-query that reports libsdl2-ttf-dev as not installed.
mkdir -p "$WORK/src/tools" "$WORK/bin"
cp "$source_dir/tools/play.sh" "$source_dir/tools/install-deps.sh" "$WORK/src/tools/"
for tool in bash dirname grep id; do ln -s "$(command -v "$tool")" "$WORK/bin/$tool"; done
cat >"$WORK/bin/dpkg-query" <<SCRIPT
#!/bin/sh
for a; do last=\$a; done
[ "\$last" = libsdl2-ttf-dev ] && exit 1
exec $(command -v dpkg-query) "\$@"
SCRIPT
chmod 755 "$WORK/bin/dpkg-query"
chmod -R a+rX "$WORK/src" "$WORK/bin"
chmod 711 "$WORK"

rc=0
setpriv --reuid=nobody --regid=nogroup --clear-groups /usr/bin/env -i PATH="$WORK/bin" HOME="$WORK/src" \
  "$WORK/src/tools/play.sh" >"$WORK/play.log" 2>&1 || rc=$?
cat "$WORK/play.log"
(( rc == 1 )) || fail "the play command ended with status $rc, not 1"
grep -q "libsdl2-ttf-dev" "$WORK/play.log" || fail "the play command did not name the missing package"
grep -q "needs root or sudo" "$WORK/play.log" || fail "the play command did not say that installing needs root or sudo"
! grep -q "command not found" "$WORK/play.log" || fail "the play command ran a command that is not there"
pass "as nobody without sudo: named the missing package, said it needs root or sudo, status 1"
