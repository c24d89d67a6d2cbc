#!/usr/bin/env bash
# The source package honours DEB_BUILD_OPTIONS as every Debian package does: built by
# tools/package.sh --chroot with noopt nostrip nocheck, the program is compiled at -O0 and never
# at another level, it keeps its symbols and debug information (no kiv-dbgsym is made), and no
# test is built or run.
. "$(dirname "$0")/lib.sh"
e2e_setup
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
[[ $(id -u) -eq 0 ]] || fail "this case builds in a chroot: run it as root"

dir="$WORK/options"
DEB_BUILD_OPTIONS="noopt nostrip nocheck" KIV_JOBS=6 "$source_dir/tools/package.sh" --chroot "$dir" >"$WORK/package.log" 2>&1 ||
  fail "tools/package.sh with noopt nostrip nocheck failed: $(tail -n 40 "$WORK/package.log")"
deb=$(tail -n1 "$WORK/package.log")
[[ -f "$deb" ]] || fail "tools/package.sh named no package: '$deb'"
log="$dir/build.log"

# noopt: every compile of the build at -O0 alone.
compiles=$(grep -c '&& /usr/bin/c++ .* -c ' "$log") || fail "no compiler command line in the build's log"
at_o0=$(grep '&& /usr/bin/c++ .* -c ' "$log" | grep ' -O0 ' | grep -c -v -E ' -O([1-3s]|fast)? ') || true
(( at_o0 == compiles )) || fail "$((compiles - at_o0)) of $compiles compiles were not at -O0 alone: $(grep '&& /usr/bin/c++ .* -c ' "$log" | grep -m1 -v ' -O0 ')"

# nostrip: the program keeps its symbols and debug information, and there is no kiv-dbgsym.
tree="$WORK/tree"
dpkg-deb -x "$deb" "$tree"
readelf -S "$tree/usr/lib/games/kiv/kiv" >"$WORK/sections"
for section in .symtab .debug_info; do
  grep -q -F " $section " "$WORK/sections" || fail "with nostrip the packaged program has lost its $section section"
done
if ls "$dir"/kiv-dbgsym_* >/dev/null 2>&1; then fail "with nostrip a kiv-dbgsym was made: $(ls "$dir"/kiv-dbgsym_*)"; fi

# nocheck: the tests are neither built nor run.
grep -q -- '-DKIV_TESTS=OFF' "$log" || fail "with nocheck the build still configured the tests"
grep -q 'dh_auto_test.* was omitted due to "DEB_BUILD_OPTIONS=nocheck"' "$log" || fail "with nocheck dh_auto_test still ran"
pass "noopt nostrip nocheck: $compiles compiles at -O0, the program unstripped and no kiv-dbgsym, no test built or run ($(grep 'built in' "$WORK/package.log"))"
