#!/usr/bin/env bash
# GL here is Mesa's llvmpipe, which draws with the processor: the setup window offers the
# reference renderer alone, and the game plays on it; KIV_SOFTWARE_HAL=1 offers llvmpipe as
# "Hardware Acceleration (HAL)" too. Whichever it is, the hardware probe leaves the user's Mesa
# shader cache alone (before, its GL start-up wrote there on every first run).
. "$(dirname "$0")/lib.sh"
e2e_setup

start_x 800x600 --wm
# A cache folder of the program's own, apart from the one openbox logs into.
export XDG_CACHE_HOME="$WORK/program-cache"
mkdir -p "$XDG_CACHE_HOME"

# play_renderer RENDERER: a saved windowed game with the confirmation skipped, begun and ended with
# Escape. Ok saves what the setup window showed. Where the reference renderer is listed alone,
# a saved position 1 does not exist and the setup window reads it as position 0.
play_renderer() {
  write_settings 1 0 "$1" 0 1
  start_kiv
  local setup game
  setup=$(find_window "Enumeration") || fail "the setup window did not open"
  wait_settled "$setup" "the setup window"
  xdotool key --window "$setup" Return
  game=$(find_window "Frames Per Second: [0-9]+") || fail "Play ! did not start a game"
  press_escape "$game"
  expect_exit 10 0
}
no_shader_cache() {
  [[ -z "$(find "$XDG_CACHE_HOME" -mindepth 1 2>/dev/null)" ]] ||
    fail "$1 wrote into the cache: $(find "$XDG_CACHE_HOME" -mindepth 1 | head -n 5 | tr '\n' ' ')"
}

unset KIV_SOFTWARE_HAL
play_renderer 1
expect_settings 1 0 0 0 1
no_shader_cache "the probe on llvmpipe, a game on the reference renderer"

export KIV_SOFTWARE_HAL=1
play_renderer 1
expect_settings 1 0 1 0 1 # two renderers listed: position 1 is the reference one
no_shader_cache "the probe with KIV_SOFTWARE_HAL=1 (GL started), a game on the reference renderer"
play_renderer 0
expect_settings 1 0 0 0 1
pass "llvmpipe is offered as the hardware renderer only with KIV_SOFTWARE_HAL=1; the probe writes no shader cache"
