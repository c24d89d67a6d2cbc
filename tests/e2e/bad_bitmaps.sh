#!/usr/bin/env bash
# Bitmaps that are not files, or not what their headers say, on both renderers: a FIFO named
# Ball.bmp is "Error 75: Path/File access error" naming it, at once (it is never waited on, and
# SIGTERM ends the program with its own status), and so is a Ball.bmp that links to itself; a
# 118-byte Ball.bmp whose header says 65536 x 65536 is "Error 481: Invalid picture" naming it,
# found before anything is allocated for it, and so are valid ones of 16384 x 16384 pixels (2.1
# MB of RLE runs, 32 MB of one-bit rows), more than a bitmap may have; and an 8000 x 8000
# Background.bmp of 192 MB that is really there plays. The peak memory of the refused files
# (VmHWM while the message shows) and the time from Return to the message are reported, not judged.
. "$(dirname "$0")/lib.sh"
e2e_setup

le16() { printf '%b' "$(printf '\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }
# bmp_header WIDTH HEIGHT DATA_BYTES [BITS CODING]: the headers before the pixels of a bitmap,
# 24 bits uncompressed unless said; 8 bits and fewer have a palette, all black.
bmp_header() {
  local bits=${4:-24} palette=0
  (( bits <= 8 )) && palette=$(( (1 << bits) * 4 ))
  printf 'BM'; le32 $((54 + palette + $3)); le32 0; le32 $((54 + palette))
  le32 40; le32 "$1"; le32 "$2"; le16 1; le16 "$bits"; le32 "${5:-0}"; le32 "$3"; le32 2835; le32 2835
  le32 $((palette / 4)); le32 0
  head -c "$palette" /dev/zero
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
  wait_settled "$setup" "the setup window"
  press_key "$setup" Return
}

# refused RENDERER KIND EXPECTED: the spoilt Ball.bmp gives the message EXPECTED and status 1.
refused() {
  start_game "$1"
  local started
  started=$(now_ms)
  expected=$3
  wait_until 15 said_it || fail "${renderer_name[$1]}, $2: standard error does not say \"$3\""
  local took=$(( $(now_ms) - started ))
  wait_until 15 has_message_box || fail "${renderer_name[$1]}, $2: no message box appeared"
  local peak
  peak=$(peak_kb)
  screenshot "$2-${renderer_name[$1]}" "$(message_box)" >/dev/null
  dismiss_box "$(message_box)"
  expect_exit 10 1
  report+=("${renderer_name[$1]} $2: peak $((peak / 1024)) MB, said in $took ms")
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

# A link to itself: before, the loop was "Error 481: Invalid picture".
rm -f "$ball"
ln -s Ball.bmp "$ball"
refused 0 link-loop "Error 75: Path/File access error: $ball is not a regular file"

# Valid bitmaps of 16384 x 16384, within the reference renderer's textures: before, the RLE runs
# took 1.3 GB and 4 s, the one-bit rows 1.3 GB and 32 s, before the game started.
rm -f "$ball"
rle_row="$WORK/rle-row"
{ for _ in $(seq 64); do printf '\xff\x07'; done; printf '\x40\x07\x00\x00'; } >"$rle_row"
for _ in $(seq 14); do cat "$rle_row" "$rle_row" >"$rle_row.2"; mv "$rle_row.2" "$rle_row"; done
{ bmp_header 16384 16384 $(( $(stat -c %s "$rle_row") + 2 )) 8 1; cat "$rle_row"; printf '\x00\x01'; } >"$ball"
rm -f "$rle_row"
too_many="Error 481: Invalid picture: $ball has more pixels than 8192 x 8192"
refused 1 rle8-16384 "$too_many"
{ bmp_header 16384 16384 $((2048 * 16384)) 1; head -c $((2048 * 16384)) /dev/zero; } >"$ball"
refused 0 one-bit-16384 "$too_many"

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

# The same background where the memory allowed cannot hold it (192 MB as the file has it, 256 MB
# as ARGB pixels): before, "Error 481: Invalid picture". Not in the sanitized build, whose shadow
# memory alone is larger than any such limit.
if ldd "$game_dir/kiv" | grep -q libasan; then
  report+=("out of memory: not run in the sanitized build")
else
  KIV_LAUNCH=(prlimit --as=$((400 << 20)))
  expected="Error 7: Out of memory: not enough memory to load $background"
  start_game 1
  wait_until 15 said_it || fail "under a 400 MB address space: standard error does not say \"$expected\""
  wait_until 15 has_message_box || fail "under a 400 MB address space: no message box appeared"
  dismiss_box "$(message_box)"
  expect_exit 10 1
  KIV_LAUNCH=()
  report+=("out of memory: said")
fi
cp "$WORK/Background.bmp" "$background"

pass "$(IFS=';'; echo "${report[*]}"); SIGTERM with the FIFO: status 143"
