#!/usr/bin/env bash
# The Debian package is reproducible: tools/package.sh in two clean clones of this checkout's
# commit, at folders of different names and lengths, gives two byte-identical files, and no file
# in the package names a folder of either build. Where they differ, diffoscope shows how.
. "$(dirname "$0")/lib.sh"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

commit=$(git -C "$source_dir" rev-parse HEAD)
if [[ -n "$(git -C "$source_dir" status --porcelain --untracked-files=no)" ]]; then
  echo "note: the checkout has changes not committed; the clones build commit $commit without them"
fi
one="$WORK/one/kiv"
two="$WORK/a-second-and-longer-folder/src/kiv"
for clone in "$one" "$two"; do
  git clone -q --shared "$source_dir" "$clone" 2>"$WORK/clone.log" || fail "git clone failed: $(cat "$WORK/clone.log")"
  git -C "$clone" checkout -q --detach "$commit"
done

# The two builds at once, each with half the processors.
jobs=$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))
KIV_JOBS=$jobs "$one/tools/package.sh" >"$WORK/one.log" 2>&1 &
first=$!
KIV_JOBS=$jobs "$two/tools/package.sh" >"$WORK/two.log" 2>&1 || fail "tools/package.sh in the second clone failed: $(tail -n 30 "$WORK/two.log")"
wait "$first" || fail "tools/package.sh in the first clone failed: $(tail -n 30 "$WORK/one.log")"
deb_one=$(tail -n1 "$WORK/one.log")
deb_two=$(tail -n1 "$WORK/two.log")
[[ -f "$deb_one" && -f "$deb_two" ]] || fail "no package named at the end of tools/package.sh's output: '$deb_one', '$deb_two'"

if ! cmp -s "$deb_one" "$deb_two"; then
  timeout 300 diffoscope --text "$WORK/diffoscope.txt" "$deb_one" "$deb_two" >/dev/null 2>&1 || true
  fail "the two packages differ ($(sha256sum "$deb_one" "$deb_two" | awk '{print $1}' | tr '\n' ' ')); diffoscope:
$(head -c 20000 "$WORK/diffoscope.txt" 2>/dev/null)"
fi

# No trace of where the builds ran, in any file (the gzipped ones unpacked) or the control data.
tree="$WORK/tree"
dpkg-deb -R "$deb_one" "$tree"
traces=()
while IFS= read -r -d '' f; do
  reader=(cat)
  [[ "$f" == *.gz ]] && reader=(zcat)
  if "${reader[@]}" "$f" | grep -a -q -F -e "$WORK" -e "$source_dir"; then traces+=("${f#"$tree"}"); fi
done < <(find "$tree" -type f -print0)
(( ${#traces[@]} == 0 )) || fail "files that name a build's folder: ${traces[*]}"
# Every date is the commit's.
epoch=$(git -C "$source_dir" log -1 --format=%ct "$commit")
newer=$(dpkg-deb --fsys-tarfile "$deb_one" | TZ=UTC tar -tv --full-time | awk -v e="$(date -u -d "@$epoch" '+%F %T')" '$4 " " $5 != e' | head -n3)
[[ -z "$newer" ]] || fail "entries not dated at the commit's time $(date -u -d "@$epoch" '+%F %T'): $newer"
pass "two clean clones of $commit built the same package, sha256 $(sha256sum "$deb_one" | awk '{print $1}'), $(stat -c %s "$deb_one") bytes, no build folder named inside, every entry dated at the commit"
