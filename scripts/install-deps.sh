#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the project needs, only those missing. Safe to run again.
# Usage: scripts/install-deps.sh [run|test|windows|web|desktop|root]
#   desktop: what a desktop as users install it adds around the program, with its recommended packages
#   (apt-get's default), so that the end-to-end tests also meet it: Qt's GTK theme, the desktop portals,
#   the input method GNOME recommends, and the fonts that become the default sans.
set -euo pipefail

# optional: installed only where this system has them as packages of their own.
optional=()
# qt6-translations-l10n: Qt's own texts in Italian, loaded by the program and shipped for Windows;
# qt6-base-private-dev: Qt's scale factor, which the window lowers where it would not fit the screen.
want=(cmake make g++ pkg-config qt6-base-dev qt6-base-private-dev libgl-dev libx11-dev libxi-dev
      libwayland-dev fonts-dejavu-core qt6-translations-l10n)
if [ "${1:-run}" = test ]; then
  want+=(libgtest-dev libbenchmark-dev xvfb xauth xdotool imagemagick x11-utils clang libclang-rt-dev
         clang-tidy llvm desktop-file-utils appstream dpkg-dev file librsvg2-bin)
  want+=(lintian man-db git)                # the package's checks and its second build
  want+=(shellcheck pyflakes3)              # the scripts' lint (scripts/lint.sh)
  want+=(valgrind)                          # instruction counts of the window and its floor (floor.sh)
  want+=(openbox xfwm4 dbus-daemon)         # window managers, and the session bus xfwm4 needs
  want+=(weston qt6-wayland sway grim)      # Wayland compositors and sway's screenshots
  # GNOME's and KDE Plasma's compositors, with their Xwayland and KDE's Breeze title bars; their D-Bus
  # APIs are called with gdbus and from Python; KWin's fake-input protocol is built with wayland-scanner
  want+=(mutter gnome-shell xwayland kwin-wayland kwin-style-breeze plasma-wayland-protocols
         libwayland-bin libglib2.0-bin python3-gi procps)
  # The end-to-end test reads the window through a D-Bus session and an accessibility bus of its own.
  want+=(dbus at-spi2-core python3 python3-gi gir1.2-atspi-2.0 python3-pyatspi)
  # The window heard through a real screen reader: Orca, speech-dispatcher (its generic module writes
  # each utterance to a file), the Italian locale's sources for an Italian Orca, and gettext to read
  # the role names at-spi gives it (scripts/lib/generation.sh); Ubuntu moves the translations of its
  # main packages (Orca's and at-spi's among them) into language packs.
  want+=(orca speech-dispatcher locales gettext-base)
  optional+=(language-pack-gnome-it-base)
  # The layout tests under other desktops' default sans fonts, each picked by a fontconfig file.
  want+=(fontconfig fonts-noto-core fonts-cantarell)
  # Qt's GTK 3 theme, which libqt6gui6 recommends, under GNOME's settings daemon for X11 programs.
  want+=(qt6-gtk-platformtheme gnome-settings-daemon)
fi
# Windows (scripts/build-windows.sh): the cross compiler, Qt's build from its Debian source (dpkg-source,
# ninja, perl), GoogleTest's source, the packers, and wine to run the tests; test adds them too.
if [ "${1:-run}" = windows ] || [ "${1:-run}" = test ]; then
  want+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 dpkg-dev ninja-build perl xz-utils
         qt6-base-dev-tools googletest nsis zip unzip wine wine64 xvfb xauth xdotool imagemagick x11-utils)
fi

# The browser build (scripts/build-web.sh): emscripten, Qt's build from its Debian source (dpkg-source,
# ninja, perl), the packers; its tests: headless Chromium and Firefox ESR driven from Python (the DevTools
# protocol and WebDriver BiDi, each over a WebSocket; screenshots read with PIL), brotli for the sizes;
# and Orca reading the page in both on an X server, with a D-Bus session, an accessibility bus and
# speech-dispatcher of the test's own. The browsers only where they are packaged (Debian): Ubuntu's
# "chromium" is only a name its chromium-browser provides, which installs a snap, and it has no
# firefox-esr; on such a system the page's tests run in the Debian 13 root (scripts/test.sh does so on
# every system).
if [ "${1:-run}" = web ] || [ "${1:-run}" = test ]; then
  want+=(emscripten qt6-base-dev-tools dpkg-dev ninja-build perl xz-utils googletest zip unzip
         python3 python3-websocket python3-pil brotli)
  want+=(xvfb xauth xdotool procps dbus dbus-daemon at-spi2-core orca speech-dispatcher)
  optional+=(chromium firefox-esr)
fi

# The Debian 13 root (scripts/debian13.sh): debootstrap, unshare's namespaces, and Debian's archive keys
# (on Debian always there; elsewhere, as on Ubuntu, they check what debootstrap fetches).
if [ "${1:-run}" = test ]; then
  want+=(debootstrap util-linux debian-archive-keyring)
elif [ "${1:-run}" = root ]; then
  want=(debootstrap util-linux debian-archive-keyring)
  optional=()
fi

recommends=--no-install-recommends
if [ "${1:-run}" = desktop ]; then
  optional=()
  want=(gnome-shell kwin-wayland qt6-gtk-platformtheme qt6-qpa-plugins xdg-desktop-portal-gtk
        xdg-desktop-portal-kde ibus fonts-noto-core fonts-cantarell)
  recommends=--install-recommends
fi

# installed NAME: dpkg has NAME installed.
installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}
# packaged NAME: the package lists hold NAME as a package of its own, not only as a name that
# others provide. (grep reads all: with -q it could stop apt-cache with SIGPIPE, failing the pipe.)
packaged() {
  apt-cache policy "$1" 2>/dev/null | grep '^  Candidate: [^(]' >/dev/null
}
# missing_optional: the optional packages that are packaged here and not installed, into `extra`.
missing_optional() {
  local pkg
  extra=()
  for pkg in "${optional[@]}"; do
    if ! installed "$pkg" && packaged "$pkg"; then
      extra+=("$pkg")
    fi
  done
}
# no_chromium_said: one line where the page's tests cannot run on this system itself.
no_chromium_said() {
  if [[ " ${optional[*]} " = *" chromium "* ]] && ! installed chromium && ! packaged chromium; then
    echo "install-deps.sh: no chromium package here (Ubuntu's installs a snap), none installed;" \
      "the page's tests run in the Debian 13 root (scripts/test.sh)" >&2
  fi
}

missing=()
for pkg in "${want[@]}"; do
  installed "$pkg" || missing+=("$pkg")
done
extra=()
if command -v apt-cache >/dev/null 2>&1; then
  missing_optional
  # With no package lists at all (a fresh container) what is optional is known only after an update.
  if [ ${#missing[@]} -eq 0 ] && [ ${#extra[@]} -eq 0 ] &&
     apt-cache policy | grep ' Packages$' >/dev/null; then
    no_chromium_said
    exit 0
  fi
elif [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if ! command -v apt-get >/dev/null 2>&1; then
  echo "These packages are missing and this system has no apt-get: ${missing[*]}" >&2
  echo "Install their equivalents with your system's package manager, then run this again." >&2
  exit 1
fi
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || { echo "Run as root or install sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
"${sudo[@]}" apt-get update -qq
missing_optional
no_chromium_said
missing+=("${extra[@]}")
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 \
  -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold install -y -qq "$recommends" "${missing[@]}"
