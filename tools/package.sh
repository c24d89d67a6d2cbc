#!/usr/bin/env bash
# Builds the Debian packages kiv and kiv-dbgsym through the source package (debian/): first the
# source package kiv_<version>.dsc from the files git tracks, as they are in the checkout, then
# the binary packages from it with dpkg-buildpackage, on this machine or, with --chroot (as
# root), in a clean chroot of this machine's Debian release that has only build-essential and the
# Build-Depends, from the Debian mirror apt here uses. Every file lands in BUILD_DIR: the .dsc
# and its archives, both .debs, the .buildinfo and the .changes; the last line printed is the
# path of kiv_<version>_<arch>.deb. Two builds of one commit give the same bytes, wherever their
# folders lie. A folder that holds the packages of the same source package, built the same way,
# is left as it is.
# Usage: tools/package.sh [--chroot] [BUILD_DIR]   (default build-package/)
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)
in_chroot=""
if [[ "${1:-}" == "--chroot" ]]; then in_chroot=1; shift; fi
dir=${1:-build-package}
tools/install-deps.sh --package
# Two packagings of one folder at once (a test and a person, say) would spoil each other's files.
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
exec 8>"$dir/.package.lock"
flock 8
umask 022
say() { echo "tools/package.sh: $*" >&2; }
[[ -z "$in_chroot" || $(id -u) -eq 0 ]] || { say "--chroot builds in a chroot: run it as root"; exit 1; }
git -C "$src" rev-parse --verify -q HEAD >/dev/null || { say "$src is no git checkout with a commit"; exit 1; }

version=$(dpkg-parsechangelog -l debian/changelog -S Version)
upstream=${version%-*}
arch=$(dpkg --print-architecture)
jobs=${KIV_JOBS:-$(nproc)}

# The source package. Changes not committed go in through a commit that git makes aside (the
# checkout and its index stay as they are), with the last commit's authors and dates, so that the
# archives of one tree are the same bytes from any clone.
last=(git -C "$src" log -1)
commit=$(GIT_AUTHOR_NAME="$("${last[@]}" --format=%an)" GIT_AUTHOR_EMAIL="$("${last[@]}" --format=%ae)" \
  GIT_AUTHOR_DATE="$("${last[@]}" --format=%ad --date=raw)" GIT_COMMITTER_NAME="$("${last[@]}" --format=%cn)" \
  GIT_COMMITTER_EMAIL="$("${last[@]}" --format=%ce)" GIT_COMMITTER_DATE="$("${last[@]}" --format=%cd --date=raw)" \
  git -C "$src" stash create)
commit=${commit:-$(git -C "$src" rev-parse HEAD)}
staging="$dir/source"
rm -rf "$staging"
mkdir -p "$staging"
# The upstream archive is the tree without debian/, as upstream would publish it.
git -C "$src" archive --format=tar --prefix="kiv-$upstream/" "$commit" -- . ':(exclude)debian' |
  xz -6 -T1 >"$staging/kiv_$upstream.orig.tar.xz"
git -C "$src" archive --format=tar --prefix="kiv-$upstream/" "$commit" | tar -x -C "$staging"
(cd "$staging" && dpkg-source -b "kiv-$upstream" >"$staging/dpkg-source.log" 2>&1) ||
  { cat "$staging/dpkg-source.log" >&2; exit 1; }
dsc="$staging/kiv_$version.dsc"

# The chroot: debootstrapped once from apt's mirror for this release and kept as a tarball
# outside any checkout; brought up to date once a week. The packages its builds download are kept
# beside it.
codename=$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release)
cache=/var/cache/kiv-package
base="$cache/$codename-$arch.tgz"
if [[ -n "$in_chroot" ]]; then
  mkdir -p "$cache/aptcache"
  exec 7>"$cache/.lock"
  flock 7
  # apt's sources for this release, as apt reads them: the release itself and its -updates and
  # -security suites, main only (every Build-Depends is in main).
  mirror=""
  other=()
  # shellcheck disable=SC2016 # apt's own fields, not the shell's
  while read -r uri suite; do
    uri=${uri%/}
    if [[ "$suite" == "$codename" ]]; then mirror=${mirror:-$uri}
    elif [[ "$suite" == "$codename-updates" || "$suite" == "$codename-security" ]]; then other+=("deb $uri $suite main"); fi
  done < <(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' 'Component: main' | sort -u)
  [[ -n "$mirror" ]] || { say "apt on this machine has no source for $codename main: no mirror to debootstrap from"; exit 1; }
  othermirror=$(IFS='|'; echo "${other[*]}")
  if [[ ! -s "$base" ]]; then
    say "making the chroot $base from $mirror (once; a few minutes)"
    start=$SECONDS
    pbuilder create --basetgz "$base.new" --aptcache "$cache/aptcache" --distribution "$codename" --mirror "$mirror" \
      --othermirror "$othermirror" --hookdir "" >"$dir/pbuilder-create.log" 2>&1 ||
      { tail -n 40 "$dir/pbuilder-create.log" >&2; rm -f "$base.new"; exit 1; }
    mv "$base.new" "$base"
    say "made the chroot in $((SECONDS - start)) s"
  elif [[ -n "$(find "$base" -mtime +6)" ]]; then
    say "bringing the chroot $base up to date"
    pbuilder update --basetgz "$base" --aptcache "$cache/aptcache" --hookdir "" >"$dir/pbuilder-update.log" 2>&1 ||
      { tail -n 40 "$dir/pbuilder-update.log" >&2; exit 1; }
  fi
  flock -u 7
fi

# The packages already in the folder stand when they were built from this very source package,
# the same way (here or in this chroot, with these options).
way="${in_chroot:+chroot $(stat -c '%s %Y' "$base")} ${DEB_BUILD_OPTIONS:-}"
stamp="$(sha256sum <"$dsc") $way"
deb="$dir/kiv_${version}_$arch.deb"
if [[ -f "$deb" && -f "$dir/.package.stamp" && "$(cat "$dir/.package.stamp")" == "$stamp" ]]; then
  say "the packages in $dir are of this source package, built the same way: kept"
  rm -rf "$staging"
  echo "$deb"
  exit 0
fi
rm -f "$dir/.package.stamp" "$dir"/kiv_* "$dir"/kiv-dbgsym_*
options="${DEB_BUILD_OPTIONS:-}"
[[ "$options" == *parallel=* ]] || options="$options parallel=$jobs"

log="$dir/build.log"
start=$SECONDS
if [[ -n "$in_chroot" ]]; then
  # The chroot builds in a folder of the same path as BUILD_DIR (under /build), so that two
  # checkouts build in two paths, as they would without it: a path the build leaks into a package
  # then shows as a difference. The hooks report the chroot's package count before the
  # Build-Depends are installed and after.
  hooks="$dir/pbuilder-hooks"
  rm -rf "$hooks"
  mkdir -p "$hooks"
  for hook in D10:before A10:with; do
    # shellcheck disable=SC2016 # run by the hook in the chroot
    printf '#!/bin/sh\necho "kiv-package: the chroot has $(dpkg-query -W | wc -l) packages %s the Build-Depends"\n' \
      "${hook#*:}" >"$hooks/${hook%%:*}count"
  done
  chmod +x "$hooks"/*
  printf 'BUILDDIR=%q\nexport DEB_BUILD_OPTIONS=%q\nAUTOCLEANAPTCACHE=yes\n' "/build$dir" "$options" >"$dir/pbuilderrc"
  pbuilder build --basetgz "$base" --aptcache "$cache/aptcache" --configfile "$dir/pbuilderrc" --hookdir "$hooks" \
    --buildresult "$staging/result" "$dsc" >"$log" 2>&1 || { tail -n 60 "$log" >&2; exit 1; }
  results="$staging/result"
  sed -n 's/^kiv-package: //p' "$log" >&2
else
  (cd "$staging/kiv-$upstream" && DEB_BUILD_OPTIONS="$options" dpkg-buildpackage -us -uc) >"$log" 2>&1 ||
    { tail -n 60 "$log" >&2; exit 1; }
  results="$staging"
fi
say "built in $((SECONDS - start)) s${in_chroot:+ in the chroot}"
changes="$results/kiv_${version}_$arch.changes"
# The files the .changes lists, and the .changes itself.
for f in $(sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]\{32\} [0-9]* [^ ]* [^ ]* //p' "$changes") "$(basename "$changes")"; do
  cp "$results/$f" "$dir/"
done
rm -rf "$staging"
echo "$stamp" >"$dir/.package.stamp"
echo "$deb"
