#!/usr/bin/env bash
# The manual page as man shows it: no warning from man or groff, every section a reader looks for,
# and the version of the build.
set -euo pipefail
page=${1:?usage: man_page.sh PAGE}
command -v man >/dev/null || { echo "FAIL: man is not installed (tools/install-deps.sh installs man-db)" >&2; exit 1; }
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || { echo "FAIL: man failed: $warnings" >&2; exit 1; }
[[ -z "$warnings" ]] || { echo "FAIL: man --warnings reports:" >&2; echo "$warnings" >&2; exit 1; }
text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION OPTIONS SETUP CONTROLS FILES ENVIRONMENT "EXIT STATUS"; do
  grep -qx "$section" <<<"$text" || { echo "FAIL: no section $section" >&2; exit 1; }
done
for word in DISPLAY SDL_VIDEODRIVER XDG_CONFIG_HOME settings.ini SIGTERM --version --help Escape; do
  grep -qF -- "$word" <<<"$text" || { echo "FAIL: the page never mentions $word" >&2; exit 1; }
done
echo "PASS: $(head -n1 <<<"$text" | tr -s ' ')"
