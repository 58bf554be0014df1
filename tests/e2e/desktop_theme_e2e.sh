#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program on a GTK desktop with Qt's GTK 3 theme installed (qt6-gtk-platformtheme), under GNOME's
# own settings daemon for X11 programs (gsd-xsettings) on Xvfb, with GNOME's GTK theme light and then
# dark (Adwaita, Adwaita-dark). Light: neither GTK nor Mesa is loaded, and the panel is light. Dark:
# Qt's GTK 3 theme is, for the dark panel it gives, still without Mesa; so is it with the user's own
# QT_QPA_PLATFORMTHEME=gtk3 under the light theme. Each prints its resident size.
# Usage: desktop_theme_e2e.sh PROGRAM X11_CLOSE
#        (needs Xvfb, dbus-daemon, gnome-settings-daemon, python3, xdotool, xwininfo, ImageMagick)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/e2e.sh"
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
source "$(dirname "$0")/../../scripts/lib/picture.sh"
program=$1
closer=$2
here=$(dirname "$0")
# Debian's own Python, whatever other python3 comes first in PATH.
python=/usr/bin/python3
xsettings_daemon=/usr/libexec/gsd-xsettings

require_tools Xvfb dbus-daemon "$python" xdotool xwininfo import convert
[ -x "$xsettings_daemon" ] || { echo "missing $xsettings_daemon: run scripts/install-deps.sh test" >&2; exit 1; }
make_work_dir
stop_on_exit app_pid settings_pid bus_pid xvfb_pid
show_on_failure "$work/app.log" "program output"
show_on_failure "$work/settings.log" "gsd-xsettings' output" 20

start_xvfb "$work" || fail "no X server"
dbus-daemon --session --nofork --print-address=3 3>"$work/bus-address" 2>"$work/bus.log" &
# shellcheck disable=SC2034 # stopped on exit
bus_pid=$!
poll_until 10 test -s "$work/bus-address" || fail "no session bus"
export DBUS_SESSION_BUS_ADDRESS
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus-address")
# GNOME's settings from a file of the test's own, as dconf would hold them.
export GSETTINGS_BACKEND=keyfile XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings"

# settings THEME: gsd-xsettings (again) with GNOME's GTK theme THEME; waits until it owns the X
# server's XSETTINGS selection.
owned() { "$python" "$here/xsettings_owned.py"; }
settings() {
  if [ -n "$settings_pid" ]; then
    kill "$settings_pid"
    wait "$settings_pid" 2>/dev/null || true
    poll_until 10 eval '! owned' || fail "the previous gsd-xsettings still owns the selection"
  fi
  printf "[org/gnome/desktop/interface]\ngtk-theme='%s'\n" "$1" >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
  "$xsettings_daemon" >>"$work/settings.log" 2>&1 &
  settings_pid=$!
  poll_until 20 owned || fail "gsd-xsettings did not take the XSETTINGS selection"
}

# run CASE GTK PANEL ENV...: the program with ENV as on GNOME; GTK is "gtk" when Qt's GTK 3 theme
# must be loaded, "no gtk" when not; PANEL "light" or "dark", the panel's background.
run() {
  local case=$1 gtk=$2 panel=$3 loaded background level
  shift 3
  env -u QT_QPA_PLATFORMTHEME -u GTK_THEME XDG_CURRENT_DESKTOP=GNOME "$@" "$program" >"$work/app.log" 2>&1 &
  app_pid=$!
  program_window "$app_pid" || fail "$case: no window"
  wait_idle "$app_pid" 10 || true
  loaded=$(grep -oE 'libgtk-3[^ ]*' "/proc/$app_pid/maps" | sort -u || true)
  if [ "$gtk" = gtk ]; then
    [ -n "$loaded" ] || fail "$case: Qt's GTK 3 theme is not loaded"
  else
    [ -z "$loaded" ] || fail "$case: GTK is loaded: $loaded"
  fi
  [ -z "$(gl_stack_of "$app_pid")" ] || fail "$case: Mesa's GL is loaded: $(gl_stack_of "$app_pid")"
  import -window "$window" "$work/shot.png" 2>/dev/null
  background=$(panel_level "$work/shot.png")
  if [ "$panel" = dark ]; then level=$((background < 100)); else level=$((background > 180)); fi
  [ "$level" = 1 ] || fail "$case: the panel's background is at $background of 255, not $panel"
  echo "$case: ${gtk}, no Mesa, $panel panel ($background of 255); resident $(resident_of "$app_pid")"
  close_program "$closer"
}

settings Adwaita
run "GNOME's light theme" "no gtk" light
run "the user's QT_QPA_PLATFORMTHEME=gtk3" gtk light QT_QPA_PLATFORMTHEME=gtk3
settings Adwaita-dark
run "GNOME's dark theme" gtk dark
run "GTK_THEME=Adwaita, over the dark settings" "no gtk" light GTK_THEME=Adwaita
