#!/usr/bin/env bash
# The program a player runs is hardened as Debian's hardening=+all builds are: PIE, the strong
# stack protector, fortified calls, full RELRO with immediate binding (hardening-check), and every
# unit of its own compiled with stack clash and control-flow protection (the compiler's record in
# the debug information). Debian 12's C library start files carry no control-flow note, so no
# program linked there gets one: hardening-check's line for it is left out.
set -euo pipefail
bin=${1:?usage: hardening.sh PROGRAM}
command -v hardening-check >/dev/null ||
  { echo "FAIL: hardening-check is not installed (tools/install-deps.sh installs devscripts)" >&2; exit 1; }
report=$(hardening-check --nocfprotection "$bin" 2>&1) || { echo "FAIL: $report" >&2; exit 1; }
for line in "Position Independent Executable: yes" "Stack protected: yes" "Fortify Source functions: yes" \
  "Read-only relocations: yes" "Immediate binding: yes"; do
  grep -qF "$line" <<<"$report" || { echo "FAIL: no \"$line\" in:" >&2; echo "$report" >&2; exit 1; }
done
# Each compile unit's command line, as GCC records it (-grecord-gcc-switches is its default).
producers=$(readelf --debug-dump=info "$bin" 2>/dev/null | sed -n 's/.*DW_AT_producer *: *\(([^)]*): \)\?//p' | sort -u)
[[ -n "$producers" ]] || { echo "FAIL: $bin has no debug information to read the compile flags from" >&2; exit 1; }
for flag in -fstack-clash-protection -fcf-protection; do
  missing=$(grep -v -e "$flag" <<<"$producers" || true)
  [[ -z "$missing" ]] || { echo "FAIL: units compiled without $flag:" >&2; echo "$missing" >&2; exit 1; }
done
echo "PASS: $(tr '\n' ';' <<<"$report" | tr -s ' ')"
