#!/usr/bin/env bash
# Bitmaps that are not files, or not what their headers say, on both renderers: a FIFO named
# Ball.bmp is "Error 75: Path/File access error" naming it, at once (it is never waited on, and
# SIGTERM ends the program with its own status); a 118-byte Ball.bmp whose header says 65536 x
# 65536 is "Error 481: Invalid picture" naming it, found before anything is allocated for it; and
# an 8000 x 8000 Background.bmp of 192 MB that is really there plays. The peak memory of the
# refused files is measured (VmHWM while the message shows) and reported, not judged.
. "$(dirname "$0")/lib.sh"

le16() { printf '%b' "$(printf '\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }
# bmp_header WIDTH HEIGHT DATA_BYTES: the 54 bytes before the pixels of a 24-bit bitmap.
bmp_header() {
  printf 'BM'; le32 $((54 + $3)); le32 0; le32 54
  le32 40; le32 "$1"; le32 "$2"; le16 1; le16 24; le32 0; le32 "$3"; le32 2835; le32 2835; le32 0; le32 0
}

start_x 1024x768
game_dir="$WORK/game"
game_copy_with_ball "$game_dir"
ball="$game_dir/Bitmaps/Ball.bmp"
background="$game_dir/Bitmaps/Background.bmp"
cp "$ball" "$WORK/Ball.bmp"
cp "$background" "$WORK/Background.bmp"
renderer_name=(hardware reference)
report=()

peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$KIV_PID/status" 2>/dev/null || true; }
expected=""
said_it() { grep -qF "$expected" "$WORK/stderr"; }

# start_game RENDERER: a saved windowed game on that renderer, started from the setup window.
start_game() {
  write_settings 1 0 "$1" 0 1
  start_kiv "$game_dir/kiv"
  local setup
  setup=$(find_window "Enumeration") || fail "the setup window did not open"
  sleep 0.3 # its first frames
  press_key "$setup" Return
}

# refused RENDERER KIND EXPECTED: the spoilt Ball.bmp gives the message EXPECTED and status 1.
refused() {
  start_game "$1"
  expected=$3
  wait_until 15 said_it || fail "${renderer_name[$1]}, $2: standard error does not say \"$3\""
  wait_until 15 has_message_box || fail "${renderer_name[$1]}, $2: no message box appeared"
  local peak
  peak=$(peak_kb)
  screenshot "$2-${renderer_name[$1]}" "$(message_box)" >/dev/null
  dismiss_box "$(message_box)"
  expect_exit 10 1
  report+=("${renderer_name[$1]} $2: peak $((peak / 1024)) MB")
}

# The FIFO: before, the open waited for a writer for good and the end signals did nothing.
rm -f "$ball"
mkfifo "$ball"
for r in 0 1; do
  refused "$r" fifo "Error 75: Path/File access error: $ball is not a regular file"
done

# A signal sent while the game starts with the FIFO in place ends it with the signal's status,
# whether it comes before the message or while it shows (the message box may hold it up until
# it is dismissed).
start_game 1
sleep 0.5
kill -TERM "$KIV_PID"
if ! wait_until 5 kiv_ended && has_message_box; then dismiss_box "$(message_box)"; fi
expect_exit 10 143
[[ -p "$ball" ]] || fail "the FIFO is gone"

# 118 bytes whose header says 65536 x 65536: before, 13 GB were allocated and cleared.
rm -f "$ball"
{ bmp_header 65536 65536 0; head -c 64 /dev/zero; } >"$ball"
(( $(stat -c %s "$ball") == 118 )) || fail "the spoilt ball is $(stat -c %s "$ball") bytes, not 118"
for r in 0 1; do
  refused "$r" huge-header "Error 481: Invalid picture: $ball"
done

# An 8000 x 8000 background that is really there (192 MB of pixels) plays on both renderers.
cp "$WORK/Ball.bmp" "$ball"
{ bmp_header 8000 8000 $((8000 * 8000 * 3)); head -c $((8000 * 8000 * 3)) /dev/zero; } >"$background"
for r in 0 1; do
  start_game "$r"
  game=$(find_window "Frames Per Second: [0-9]+" 60) || fail "${renderer_name[$r]}: the 8000 x 8000 background does not play"
  peak=$(peak_kb)
  press_escape "$game"
  expect_exit 20 0
  report+=("${renderer_name[$r]} 8000x8000 plays: peak $((peak / 1024)) MB")
done
cp "$WORK/Background.bmp" "$background"

pass "$(IFS=';'; echo "${report[*]}"); SIGTERM with the FIFO: status 143"
