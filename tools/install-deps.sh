#!/usr/bin/env bash
# Installs the Debian 12 packages that building, playing and testing need, when missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang libclang-rt-14-dev
  libsdl2-dev libsdl2-ttf-dev libfontconfig-dev fonts-dejavu-core
  libimgui-dev libstb-dev libinih-dev
  # the mode guardian talks to the X server through XRandR; the desktop's dpi is read through XCB
  libx11-dev libxrandr-dev libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # rsvg-convert: ImageMagick renders the SVG icon through it when its own SVG coder is not installed
  xvfb xdotool x11-utils imagemagick librsvg2-bin openbox desktop-file-utils
  # a real X server with RandR for the end-to-end tests of display modes, and xrandr to read them
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
  jq bc
  # tools/check.sh: the layout, the lint and the shell scripts' check
  clang-format clang-tidy shellcheck
  # the Debian package and its checks: dpkg-buildpackage (dpkg-dev, debhelper), the clean chroot
  # it is built in (pbuilder, debootstrap), lintian, appstreamcli, man
  dpkg-dev debhelper pbuilder debootstrap git xz-utils lintian appstream man-db
  # the package case packs up a kiv the machine had (dpkg-repack) to put it back; diffoscope shows
  # how two builds of the package differ, should they
  dpkg-repack diffoscope-minimal
  # hardening-check (devscripts) checks that the program is built hardened
  devscripts
  # strace: the command-line case checks that nothing is forked before an option is answered
  strace
  # xrdb (x11-xserver-utils) sets the desktop's dpi, tesseract reads message boxes back in the end-to-end tests
  tesseract-ocr tesseract-ocr-eng
  # the window managers players have (GNOME's metacity, Xfce's xfwm4, KDE's KWin, icewm) and
  # the session bus they start under
  metacity xfwm4 kwin-x11 icewm dbus-user-session dbus-x11
  # and the tiling and other managers of the Xorg desktop cases: i3, bspwm, awesome, twm, and
  # MATE's marco, which needs its settings schemas from mate-settings-daemon-common
  i3-wm bspwm awesome twm marco mate-settings-daemon-common
  # each end-to-end case's own session bus (dbus-daemon; its dbus-run-session gives the managers
  # and a program run as another user theirs) and dbus-send (dbus-bin), which asks it who is on it
  dbus-daemon dbus-bin
  # the peer game whose first window tools/bench.sh times next to ours
  lbreakout2
  # Wayland: sway headless with Xwayland, GNOME's mutter and KDE's kwin_wayland; grim takes
  # screenshots; the protocol headers and scanner build the test's virtual pointer and keyboard
  sway xwayland grim mutter kwin-wayland wtype
  # the kiosk compositor cage, and GNOME Shell headless, which gdbus (libglib2.0-bin) asks to
  # close its Overview; unshare and setpriv (util-linux) give the wlroots compositors a namespace
  # and a user of their own
  cage gnome-shell libglib2.0-bin util-linux
  libwayland-dev libwayland-bin wayland-protocols libxkbcommon-dev
)
if [[ "${1:-}" == "--play" ]]; then
  packages=(build-essential cmake pkg-config libsdl2-dev libsdl2-ttf-dev libfontconfig-dev fonts-dejavu-core
            libimgui-dev libstb-dev libinih-dev libx11-dev libxrandr-dev libxcb1-dev)
  # the build renders the icons from the SVG
  packages+=(librsvg2-bin)
fi
build_deps=""
if [[ "${1:-}" == "--package" ]]; then
  # what tools/package.sh needs: the source package (git, xz-utils), dpkg-buildpackage (dpkg-dev,
  # debhelper) and the clean chroot it may build in (pbuilder, debootstrap); then the
  # Build-Depends that debian/control names
  packages=(build-essential dpkg-dev debhelper git xz-utils pbuilder debootstrap)
  build_deps=1
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep "install ok installed" >/dev/null; then
    missing+=("$p")
  fi
done
# debian/control alone names the Build-Depends: dpkg-checkbuilddeps says whether they are there.
build_deps_missing=""
if [[ -n "$build_deps" ]] && ! dpkg-checkbuilddeps "$(dirname "$0")/../debian/control" 2>/dev/null; then
  build_deps_missing=" and the Build-Depends of debian/control"
fi
[[ ${#missing[@]} -eq 0 && -z "$build_deps_missing" ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "These Debian packages must be installed first: ${missing[*]}$build_deps_missing" >&2
    echo "Installing them needs root or sudo: run this again as root (or with sudo installed), or" >&2
    echo "install them as root yourself: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [[ -n "$build_deps_missing" ]]; then
  echo "Installing the Build-Depends of debian/control"
  "${sudo[@]}" apt-get build-dep -y -qq --no-install-recommends "$(cd "$(dirname "$0")/.." && pwd)"
fi
