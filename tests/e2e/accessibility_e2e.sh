#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program as a screen reader meets it: a D-Bus session and an accessibility (AT-SPI) bus of
# its own, an X server of its own, and atspi_check.py reading the window through the bus while it
# drives it with the keyboard alone.
# Usage: accessibility_e2e.sh PROGRAM X11_CLOSE
#   (needs Xvfb, xdotool, dbus-daemon, at-spi2-core, python3-pyatspi: scripts/install-deps.sh test)
set -euo pipefail
here=$(dirname "$0")
source "$here/../../scripts/lib/e2e.sh"
source "$here/../../scripts/lib/xvfb.sh"
source "$here/../../scripts/lib/generation.sh"
program=$1
closer=$2
launcher=/usr/libexec/at-spi-bus-launcher
# Debian's own: python3-pyatspi installs there, whatever other python3 comes first in PATH.
python=/usr/bin/python3

require_tools Xvfb xdotool dbus-daemon dbus-send "$python" "$launcher"
"$python" -c 'import pyatspi' 2>/dev/null || { echo "missing python3-pyatspi: run scripts/install-deps.sh test" >&2; exit 1; }

load_controls
make_work_dir
stop_on_exit app_pid launcher_pid bus_pid xvfb_pid
show_on_failure "$work/app.log" "program output"
show_on_failure "$work/launcher.log" "bus launcher"

# Nothing from the caller's desktop: a home, runtime folder and session bus of our own.
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS NO_AT_BRIDGE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS \
  QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING WAYLAND_DISPLAY

start_xvfb "$work" || fail "no X server"

dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/bus" --print-address=3 \
  3>"$work/bus-address" 2>"$work/bus.log" &
# shellcheck disable=SC2034 # read by name when the script ends (stop_on_exit)
bus_pid=$!
for _ in $(seq 100); do
  [ -s "$work/bus-address" ] && break
  sleep 0.05
done
[ -s "$work/bus-address" ] || fail "the D-Bus session did not start: $(cat "$work/bus.log")"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus-address")
export DBUS_SESSION_BUS_ADDRESS

# The launcher starts the accessibility bus at once and tells its address on the session bus; the
# registry daemon is started on it when first asked for.
"$launcher" --launch-immediately >"$work/launcher.log" 2>&1 &
launcher_pid=$!
a11y=
for _ in $(seq 200); do
  a11y=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
           2>/dev/null | tr -d ' ' || true)
  [ -n "$a11y" ] && break
  kill -0 "$launcher_pid" 2>/dev/null || fail "the accessibility bus launcher ended"
  sleep 0.05
done
[ -n "$a11y" ] || fail "no accessibility bus"
echo "display $DISPLAY, accessibility bus $a11y"

# No accessibility setting: the program keeps Qt's bridge on by itself, for a screen reader that comes
# after it, as this check does.
unset QT_ACCESSIBILITY QT_LINUX_ACCESSIBILITY_ALWAYS_ON
QT_QPA_PLATFORM=xcb "$program" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_window "$app_pid" || fail "the program's window did not show"

"$python" "$here/atspi_check.py" "$window" \
  "Attrazione, versione 4. Usa le frecce direzionali per muovere la visuale, ora con zoom" "$(role_name en "push button")" ||
  fail "what the screen reader reads"

close_program "$closer"
