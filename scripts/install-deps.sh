#!/usr/bin/env bash
# Installs the Debian packages Vorlane needs to build, run and test.
# Safe to run again: it asks apt only for what is missing.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config git
  # one compiler cache for both builds and every clone, in the user's cache folder
  ccache
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins libqt6svg6 libgl-dev
  # the window manager's frame extents, read in device pixels
  libxcb1-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  # The bundled sounds are encoded at build time with elements of both (lamemp3enc, xingmux and
  # wavparse; audioconvert and audioresample), and the program plays them through both as well.
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # run
  gstreamer1.0-pulseaudio
  fonts-wqy-microhei
  # for a user who runs Qt on Wayland itself rather than through XWayland
  qt6-wayland
  # test
  googletest libgtest-dev libgmock-dev libbenchmark-dev libx11-dev
  xvfb openbox xdotool xclip x11-apps x11-utils x11-xserver-utils imagemagick pulseaudio pulseaudio-utils
  # a sound server that takes connections and never answers, stood up by the closing tests
  python3
  # the alert's timing is also checked on PipeWire, Debian's default sound server, which runs
  # here on a session bus of its own
  pipewire pipewire-pulse wireplumber dbus-daemon
  # a screen reader's view of the window: the accessibility bus and its Python bindings
  at-spi2-core python3-gi gir1.2-atspi-2.0
  # the screen reader itself, Orca, with speech-dispatcher, whose generic module writes down
  # what Orca says
  orca speech-dispatcher
  # the real desktops the alerts are tested on: GNOME Shell (its notification server is a gjs
  # service) and KWin with Plasma's shell (a Qt 5 program, which needs Qt 5's Wayland plugin),
  # each nested on an Xvfb with its XWayland; an xterm to type into, gtk-launch for the second
  # start, busctl and jq to read what the notification servers were asked
  gnome-shell gjs kwin-wayland plasma-workspace plasma-desktop qtwayland5 xwayland xterm
  libgtk-3-bin systemd dbus-bin jq util-linux
  # validators of the desktop entry and of the software centre's description
  desktop-file-utils appstream
  # the Debian package: dpkg-shlibdeps finds its library dependencies, lintian checks it
  dpkg-dev lintian
  # fuzzing: -fsanitize=fuzzer links libclang_rt.fuzzer, which comes with compiler-rt
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  if [ "$(id -u)" -ne 0 ]; then
    echo "These packages are missing; run as root or install them: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
