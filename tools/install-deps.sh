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
  # the Debian package and its checks: dpkg-shlibdeps (dpkg-dev, file), lintian, appstreamcli, man
  dpkg-dev file lintian appstream man-db
  # the package case packs up a kiv the machine had (dpkg-repack) to put it back; diffoscope shows
  # how two builds of the package differ, should they
  dpkg-repack diffoscope-minimal
  # strace: the command-line case checks that nothing is forked before an option is answered
  strace
  # xrdb (x11-xserver-utils) sets the desktop's dpi, tesseract reads message boxes back in the end-to-end tests
  tesseract-ocr tesseract-ocr-eng
  # the window managers players have (GNOME's metacity, Xfce's xfwm4, KDE's KWin, icewm) and
  # the session bus they start under
  metacity xfwm4 kwin-x11 icewm dbus-user-session dbus-x11
  # each end-to-end case's own session bus (dbus-daemon; its dbus-run-session gives the managers
  # and a program run as another user theirs) and dbus-send (dbus-bin), which asks it who is on it
  dbus-daemon dbus-bin
  # the peer game whose first window tools/bench.sh times next to ours
  lbreakout2
  # Wayland: sway headless with Xwayland, GNOME's mutter and KDE's kwin_wayland; grim takes
  # screenshots; the protocol headers and scanner build the test's virtual pointer and keyboard
  sway xwayland grim mutter kwin-wayland wtype
  libwayland-dev libwayland-bin wayland-protocols libxkbcommon-dev
)
if [[ "${1:-}" == "--play" ]]; then
  packages=(build-essential cmake pkg-config libsdl2-dev libsdl2-ttf-dev libfontconfig-dev fonts-dejavu-core
            libimgui-dev libstb-dev libinih-dev libx11-dev libxrandr-dev libxcb1-dev)
  # the build renders the icons from the SVG
  packages+=(librsvg2-bin)
fi
if [[ "${1:-}" == "--package" ]]; then
  # what tools/package.sh needs: the program's build, the icons, dpkg-shlibdeps
  packages=(build-essential cmake pkg-config libsdl2-dev libsdl2-ttf-dev libfontconfig-dev
            libimgui-dev libstb-dev libinih-dev libx11-dev libxrandr-dev libxcb1-dev librsvg2-bin dpkg-dev file)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep "install ok installed" >/dev/null; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
