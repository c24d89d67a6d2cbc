# Pictures: screenshots kept as artefacts, grabs compared, the paddle found. Sourced by lib.sh.
# shellcheck shell=bash

# screenshot NAME [WINDOW]: keeps a picture of WINDOW (default the whole screen) as an artefact.
screenshot() {
  import -window "${2:-root}" "$ARTIFACTS/$CASE-$1.png" 2>/dev/null || fail "screenshot $1 failed"
  echo "$ARTIFACTS/$CASE-$1.png"
}

# grab WINDOW FILE [GEOMETRY]: a picture of the window (or a WxH+X+Y part of it) for comparing.
grab() {
  if [[ -n "${3:-}" ]]; then
    import -window "$1" -crop "$3" +repage "$2" 2>/dev/null
  else
    import -window "$1" "$2" 2>/dev/null
  fi
}

# same_image A B: true when the two pictures have no differing pixel.
same_image() { [[ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" == "0" ]]; }

# paddle_span FILE Y0 Y1: "MINX MAXX" of the paddle's yellow-white pixels in rows Y0..Y1 of a
# picture, or nothing when none is there. The background is grey, the bricks never that yellow.
paddle_span() {
  convert "$1" -crop "x$(($3 - $2 + 1))+0+$2" +repage txt:- 2>/dev/null |
    awk -F'[(),: ]+' 'NR > 1 && $4 > 150 && $5 > 150 && $4 - $6 > 40 {
        if (min == "" || $1 < min) min = $1; if (max == "" || $1 > max) max = $1 }
      END { if (min != "") print min, max }'
}

# paddle_rows_scaled FIELD_H WINDOW_H: "Y0 Y1", the rows in which the paddle of a playfield
# FIELD_H rows high shows in a window WINDOW_H rows high that shows the playfield scaled.
paddle_rows_scaled() { echo $((($1 - 32) * $2 / $1)) $((($1 - 24) * $2 / $1)); }

# paddle_under WINDOW HEIGHT X: true when the paddle's left edge, in a playfield HEIGHT rows
# high shown in WINDOW, lies within 4 pixels of X (the pointer's client x).
paddle_under() {
  grab "$1" "$WORK/frame.png" || return 1
  local span
  span=$(paddle_span "$WORK/frame.png" $(($2 - 32)) $(($2 - 24)))
  [[ -n "$span" && "${span%% *}" -ge $(($3 - 4)) && "${span%% *}" -le $(($3 + 4)) ]]
}

# picture_settled SHOT...: true once two pictures in a row that the command SHOT... takes (given
# the file to write as its last word), one poll apart, are the same and have more than one
# colour: the window pictured has been drawn and its drawing has come to rest (a window the
# toolkit lays out draws its first frames differently). Not for the game, which never rests.
picture_settled() {
  local now="$WORK/settle-now.png" last="$WORK/settle-last.png" colours
  "$@" "$now" || return 1
  colours=$(identify -format %k "$now" 2>/dev/null || echo 0)
  if [[ -f "$last" ]] && ((colours > 1)) && same_image "$now" "$last"; then
    rm -f "$now" "$last"
    return 0
  fi
  mv "$now" "$last"
  return 1
}

# wait_settled ID WHAT: waits (KIV_MIN_WAIT) until the X window ID, called WHAT, has drawn and
# come to rest: the event a picture of it or a key to it waits for.
wait_settled() {
  rm -f "$WORK/settle-last.png"
  wait_until "$KIV_MIN_WAIT" picture_settled grab "$1" ||
    fail "$2 did not draw itself and come to rest within ${KIV_MIN_WAIT}s"
}
