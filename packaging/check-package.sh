#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks what a build installs and packages: installs into a scratch prefix and validates the desktop
# entry, the AppStream metainfo and the manual page, makes the .deb with cpack, wants lintian to find
# no error and no warning in it, installs it on this machine, starts the installed program under Xvfb
# (always the X11 platform), waits for its window, closes it as a window manager would and wants exit
# code 0; then removes the package again.
# Usage: packaging/check-package.sh BUILD_DIR [X11_CLOSE]
#   BUILD_DIR  a configured and built build directory with the program (e.g. build/release)
#   X11_CLOSE  the helper that sends WM_DELETE_WINDOW to a window id (target x11_close)
#   ATTRAZIONE_CONTROLS  the build's controls.sh (BUILD_DIR/controls.sh unless set)
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/xvfb.sh"
cd "$(dirname "$0")/.."

build=${1:?usage: packaging/check-package.sh BUILD_DIR [X11_CLOSE]}
closer=${2:-}
# The window is known by its caption, from the build's controls.sh.
ATTRAZIONE_CONTROLS=${ATTRAZIONE_CONTROLS:-$build/controls.sh}
load_controls
app_id=io.github.attrazione.attrazione
scratch=$(mktemp -d)
pid=
installed=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  if [ -n "$installed" ]; then "${sudo[@]}" dpkg -r attrazione >/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

echo "== install into a scratch prefix"
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for file in bin/attrazione "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml" \
            share/icons/hicolor/{16x16,32x32,48x48}/apps/attrazione.png \
            share/icons/hicolor/scalable/apps/attrazione.svg share/man/man6/attrazione.6.gz \
            share/doc/attrazione/{copyright,changelog.Debian.gz}; do
  [ -f "$scratch/prefix/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done
desktop-file-validate "$scratch/prefix/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$scratch/prefix/share/metainfo/$app_id.metainfo.xml"
# Any complaint of groff's about the manual page is an error.
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$scratch/prefix/share/man/man6/attrazione.6.gz" 2>&1 >/dev/null)
[ -z "$man_warnings" ] || { echo "the manual page: $man_warnings" >&2; exit 1; }

echo "== cpack"
rm -f "$build"/attrazione_*.deb
(cd "$build" && cpack -G DEB >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log" >&2; exit 1; }
deb=$(ls "$build"/attrazione_*.deb)
dpkg-deb -f "$deb" Package Version Maintainer Depends

echo "== lintian"
# Every tag is shown, down to the pedantic ones; errors and warnings fail. packaging/lintian-overrides
# says which tags do not apply.
lintian --fail-on error,warning --display-info --pedantic "$deb"
echo "lintian: no error, no warning"

echo "== install $deb and start it under Xvfb"
# apt, not dpkg -i: it waits for another package manager's lock instead of failing at once, and brings
# in what the package depends on.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
  --no-install-recommends "$(realpath "$deb")" >/dev/null
installed=1
dpkg -s attrazione | grep -q '^Status: install ok installed' || { echo "the package did not install" >&2; exit 1; }

xvfb_pid=
trap 'kill $xvfb_pid 2>/dev/null || true; cleanup' EXIT
start_xvfb "$scratch"

/usr/bin/attrazione >"$scratch/app.log" 2>&1 &
pid=$!
wait_for_window "$pid" || { cat "$scratch/app.log" >&2; exit 1; }
echo "window $window: $(xdotool getwindowname "$window")"

if [ -z "$closer" ] || [ ! -x "$closer" ]; then
  echo "SKIPPED closing the window: the x11_close helper is not built (${closer:-not given}); stopping it instead"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
  exit 0
fi
close_window "$closer" "$window" "$pid" || exit 1
pid=
if [ "$app_status" -ne 0 ]; then
  echo "the installed program exited with $app_status" >&2
  cat "$scratch/app.log" >&2
  exit 1
fi
echo "closed cleanly, exit code 0"
