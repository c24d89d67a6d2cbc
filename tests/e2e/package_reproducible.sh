#!/usr/bin/env bash
# The Debian packages are reproducible: tools/package.sh --chroot in this checkout (build-package/,
# which the package case builds too, so that one of the two builds is often done already) and in a
# clean clone of its commit at a folder of another name and length give the same source package
# and byte-identical kiv and kiv-dbgsym, built in two paths in the chroot, and no file in them
# names a folder of either build. Where they differ, diffoscope shows how. A checkout with changes
# not committed is compared as two clean clones instead.
. "$(dirname "$0")/lib.sh"
e2e_setup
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

[[ $(id -u) -eq 0 ]] || fail "this case builds in a chroot: run it as root"

# The two builds at once, each with every processor: the checkout's is often done already, so
# the clone's then has them to itself.
jobs=$(nproc)
KIV_JOBS=$jobs "$one/tools/package.sh" --chroot "$one_dir" >"$WORK/one.log" 2>&1 &
first=$!
KIV_JOBS=$jobs "$two/tools/package.sh" --chroot >"$WORK/two.log" 2>&1 || fail "tools/package.sh in the clone failed: $(tail -n 30 "$WORK/two.log")"
wait "$first" || fail "tools/package.sh in $one failed: $(tail -n 30 "$WORK/one.log")"
deb_one=$(tail -n1 "$WORK/one.log")
deb_two=$(tail -n1 "$WORK/two.log")
[[ -f "$deb_one" && -f "$deb_two" ]] || fail "no package named at the end of tools/package.sh's output: '$deb_one', '$deb_two'"
echo "--- the checkout's build:"; sed '$d' "$WORK/one.log"
echo "--- the clone's build:"; sed '$d' "$WORK/two.log"

version=$(dpkg-parsechangelog -l "$one/debian/changelog" -S Version)
for f in "kiv_$version.dsc" "$(basename "$deb_one")" "kiv-dbgsym_${version}_$(dpkg --print-architecture).deb"; do
  a="$(dirname "$deb_one")/$f"
  b="$(dirname "$deb_two")/$f"
  [[ -f "$a" && -f "$b" ]] || fail "no $f from both builds"
  if ! cmp -s "$a" "$b"; then
    timeout 300 diffoscope --text "$WORK/diffoscope.txt" "$a" "$b" >/dev/null 2>&1 || true
    fail "the two builds' $f differ ($(sha256sum "$a" "$b" | awk '{print $1}' | tr '\n' ' ')); diffoscope:
$(head -c 20000 "$WORK/diffoscope.txt" 2>/dev/null)"
  fi
done

# No trace of where the builds ran (the chroot builds under /build at the build folder's path), in
# any file of either package (the gzipped ones unpacked) or their control data.
dbgsym_one="$(dirname "$deb_one")/kiv-dbgsym_${version}_$(dpkg --print-architecture).deb"
traces=()
for deb in "$deb_one" "$dbgsym_one"; do
  tree="$WORK/tree-$(basename "$deb")"
  dpkg-deb -R "$deb" "$tree"
  while IFS= read -r -d '' f; do
    reader=(cat)
    [[ "$f" == *.gz ]] && reader=(zcat)
    if "${reader[@]}" "$f" | grep -a -q -F -e "$WORK" -e "$source_dir" -e "$one"; then traces+=("${f#"$WORK/"}"); fi
  done < <(find "$tree" -type f -print0)
done
(( ${#traces[@]} == 0 )) || fail "files that name a build's folder: ${traces[*]}"
# Every date is the Debian changelog's, the package's release time.
epoch=$(dpkg-parsechangelog -l "$one/debian/changelog" -S Timestamp)
for deb in "$deb_one" "$dbgsym_one"; do
  newer=$(dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time | awk -v e="$(date -u -d "@$epoch" '+%F %T')" '$4 " " $5 != e' | head -n3)
  [[ -z "$newer" ]] || fail "entries of $(basename "$deb") not dated at the changelog's time $(date -u -d "@$epoch" '+%F %T'): $newer"
done
pass "$one and a clean clone of $commit built the same source package and packages, kiv sha256 $(sha256sum "$deb_one" | awk '{print $1}'), $(stat -c %s "$deb_one") bytes, kiv-dbgsym sha256 $(sha256sum "$dbgsym_one" | awk '{print $1}'), no build folder named inside, every entry dated at the changelog's time"
