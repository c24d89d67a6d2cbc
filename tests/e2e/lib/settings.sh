# The saved settings file: read, checked, written as an earlier run left it. Sourced by lib.sh.
# shellcheck shell=bash

# setting SECTION KEY: the saved value, or nothing.
setting() {
  [[ -f "$SETTINGS" ]] || return 0
  awk -F= -v s="[$1]" -v k="$2" '$0 == s { on = 1; next } /^\[/ { on = 0 } on && $1 == k { print $2 }' "$SETTINGS"
}

# expect_settings CHECK1 ADAPTERS RENDERER RES SCREEN: the five saved values (their sections and
# keys, in the file's order, are the table kSavedChoices of setup/saved_choices.h).
expect_settings() {
  [[ -f "$SETTINGS" ]] || fail "no settings file at $SETTINGS"
  local got
  got="$(setting check check1) $(setting cmbBox adapters) $(setting cmbBox renderer) $(setting cmbBox res) $(setting cmbBox screen)"
  [[ "$got" == "$*" ]] || fail "saved settings are '$got', expected '$*'; file: $(cat "$SETTINGS")"
}

# write_settings CHECK1 ADAPTERS RENDERER RES SCREEN: a settings file as an earlier run saves it.
write_settings() {
  mkdir -p "$(dirname "$SETTINGS")"
  printf '[check]\ncheck1=%s\n\n[cmbBox]\nadapters=%s\nrenderer=%s\nres=%s\nscreen=%s\n' "$@" >"$SETTINGS"
}

# write_settings_to_rewrite CHECK1 ADAPTERS RENDERER RES SCREEN: the same choices in a file that a
# save must rewrite: its last key is given twice, and a save drops the second line.
write_settings_to_rewrite() {
  write_settings "$@"
  echo "screen=$5" >>"$SETTINGS"
}
