#!/usr/bin/env bash
# The Debian package is reproducible: tools/package.sh in this checkout (build-package/, which the
# package case builds too, so that one of the two builds is mostly done already) and in a clean
# clone of its commit at a folder of another name and length give two byte-identical files, and no
# file in the package names a folder of either build. Where they differ, diffoscope shows how.
# A checkout with changes not committed is compared as two clean clones instead.
. "$(dirname "$0")/lib.sh"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

commit=$(git -C "$source_dir" rev-parse HEAD)
clone_of_commit() {
  git clone -q --shared "$source_dir" "$1" 2>"$WORK/clone.log" || fail "git clone failed: $(cat "$WORK/clone.log")"
  git -C "$1" checkout -q --detach "$commit"
}
one="$source_dir"
one_dir="$source_dir/build-package"
if [[ -n "$(git -C "$source_dir" status --porcelain --untracked-files=no)" ]]; then
  echo "note: the checkout has changes not committed; two clean clones build commit $commit without them"
  one="$WORK/one/kiv"
  one_dir="$one/build-package"
  clone_of_commit "$one"
fi
two="$WORK/a-second-and-longer-folder/src/kiv"
clone_of_commit "$two"

# The two builds at once, each with every processor: the checkout's is mostly done already, so
# the clone's then has them to itself.
jobs=$(nproc)
KIV_JOBS=$jobs "$one/tools/package.sh" "$one_dir" >"$WORK/one.log" 2>&1 &
first=$!
KIV_JOBS=$jobs "$two/tools/package.sh" >"$WORK/two.log" 2>&1 || fail "tools/package.sh in the clone failed: $(tail -n 30 "$WORK/two.log")"
wait "$first" || fail "tools/package.sh in $one failed: $(tail -n 30 "$WORK/one.log")"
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
  if "${reader[@]}" "$f" | grep -a -q -F -e "$WORK" -e "$source_dir" -e "$one"; then traces+=("${f#"$tree"}"); fi
done < <(find "$tree" -type f -print0)
(( ${#traces[@]} == 0 )) || fail "files that name a build's folder: ${traces[*]}"
# Every date is the commit's.
epoch=$(git -C "$source_dir" log -1 --format=%ct "$commit")
newer=$(dpkg-deb --fsys-tarfile "$deb_one" | TZ=UTC tar -tv --full-time | awk -v e="$(date -u -d "@$epoch" '+%F %T')" '$4 " " $5 != e' | head -n3)
[[ -z "$newer" ]] || fail "entries not dated at the commit's time $(date -u -d "@$epoch" '+%F %T'): $newer"
pass "$one and a clean clone of $commit built the same package, sha256 $(sha256sum "$deb_one" | awk '{print $1}'), $(stat -c %s "$deb_one") bytes, no build folder named inside, every entry dated at the commit"
