#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up waits on no desktop service. On a session bus of the test's own, the desktop portal, the
# accessibility bus, the ibus portal, the global menu and the tray own their names and never answer
# (silent_services.py), and so does ibus on its own bus, named in an ibus address file as a running
# ibus does; as on GNOME (ibus set as the input method for every program, as im-config does), on KDE
# Plasma and with the user's own GTK 3 theme, the program's window still shows, drawn, within 2 s
# under Xvfb. On a session bus whose daemon is stopped (SIGSTOP), which takes connections and answers
# nothing, the window shows within 2 s too, and the program says on one line that screen readers will
# not hear it; SIGTERM, SIGINT and SIGHUP while it waits there, before the window shows, end it with 0.
# Usage: desktop_services_e2e.sh PROGRAM X11_CLOSE
#        (needs Xvfb, dbus-daemon, dbus-send, python3-gi, xdotool, xwininfo, ImageMagick)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/e2e.sh"
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
source "$(dirname "$0")/../../scripts/lib/picture.sh"
program=$1
closer=$2
services=$(dirname "$0")/silent_services.py
# Debian's own Python, with python3-gi, whatever other python3 comes first in PATH.
python=/usr/bin/python3

require_tools Xvfb dbus-daemon dbus-send "$python" xdotool xwininfo import convert
make_work_dir
# The stopped bus is sent SIGCONT first, so that its SIGTERM is heard.
stop_on_exit -CONT stopped_pid
stop_on_exit app_pid silent_pid session_pid ibus_pid stopped_pid xvfb_pid
show_on_failure "$work/app.log" "program output"
show_on_failure "$work/services.log" "the silent services' output"

start_xvfb "$work" || fail "no X server"

# bus NAME: a bus daemon that activates nothing (no service folders), so only the silent services
# answer to their names; sets bus_pid and bus_address.
bus() {
  cat >"$work/$1.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$work/$1-socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  dbus-daemon --config-file="$work/$1.conf" --nofork --print-address=3 3>"$work/$1-address" 2>>"$work/services.log" &
  bus_pid=$!
  poll_until 10 test -s "$work/$1-address" || fail "the $1 bus did not start"
  bus_address=$(head -n1 "$work/$1-address")
}
bus session
# shellcheck disable=SC2034 # stopped on exit
session_pid=$bus_pid session_address=$bus_address
bus ibus
# shellcheck disable=SC2034 # stopped on exit
ibus_pid=$bus_pid ibus_address=$bus_address
"$python" "$services" "$work/ready" \
  "$session_address" org.freedesktop.portal.Desktop org.a11y.Bus org.freedesktop.portal.IBus \
  com.canonical.AppMenu.Registrar org.kde.StatusNotifierWatcher -- \
  "$ibus_address" org.freedesktop.IBus >>"$work/services.log" 2>&1 &
silent_pid=$!
poll_until 10 test -s "$work/ready" || fail "the silent services did not own their names"

# The services really keep silent: a call to each gets no reply within a second.
silent() {  # silent BUS DEST PATH METHOD [ARGS...]
  local answer
  if answer=$(dbus-send --bus="$1" --print-reply --reply-timeout=1000 --dest="$2" "$3" "$4" "${@:5}" 2>&1); then
    fail "$2 answered $4: $answer"
  fi
  grep -q 'NoReply' <<<"$answer" || fail "$2 did not keep silent on $4: $answer"
}
silent "$session_address" org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress
silent "$session_address" org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop \
  org.freedesktop.portal.Settings.Read string:org.freedesktop.appearance string:color-scheme
silent "$ibus_address" org.freedesktop.IBus /org/freedesktop/IBus org.freedesktop.IBus.CreateInputContext string:x
echo "the portal, the accessibility bus and ibus own their names and answer no call"

# Qt asks ibus only where its daemon is installed and its address file names a running one.
mkdir -p "$work/bin"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/ibus-daemon"
chmod +x "$work/bin/ibus-daemon"
printf 'IBUS_ADDRESS=%s\nIBUS_DAEMON_PID=%s\n' "$ibus_address" "$silent_pid" >"$work/ibus-address"

# painted: the window's panel is drawn (light beside "Gravita' stelle"), not only mapped.
painted() {
  import -window "$window" "$work/shot.png" 2>/dev/null && [ "$(panel_level "$work/shot.png")" -gt 180 ]
}
# start_on BUS_ADDRESS ENV...: starts the program with ENV on that session bus, with ibus as above, and
# every signal at its default (a background job of this shell would have SIGINT ignored).
start_on() {
  local address=$1
  shift
  env --default-signal -u QT_QPA_PLATFORMTHEME -u QT_ACCESSIBILITY -u QT_LINUX_ACCESSIBILITY_ALWAYS_ON -u AT_SPI_BUS_ADDRESS \
    PATH="$work/bin:$PATH" DBUS_SESSION_BUS_ADDRESS="$address" IBUS_ADDRESS_FILE="$work/ibus-address" \
    QT_IM_MODULE=ibus "$@" "$program" >"$work/app.log" 2>&1 &
  app_pid=$!
}
# shown_within CASE ENV...: starts the program with ENV on the silent session (or on session_bus, when
# set) and checks that its window shows, drawn, within 2 s, then closes it.
shown_within() {
  local case=$1 began elapsed
  shift
  began=$(date +%s%N)
  start_on "${session_bus:-$session_address}" "$@"
  program_window "$app_pid" || fail "$case: no window"
  poll_until 5 painted || fail "$case: the window shows, but its panel is not drawn 5 s on"
  elapsed=$((($(date +%s%N) - began) / 1000000))
  echo "$case: the window showed after $elapsed ms"
  [ "$elapsed" -le 2000 ] || fail "$case: the window took $elapsed ms to show, more than 2 s"
  close_program "$closer"
}
shown_within GNOME XDG_CURRENT_DESKTOP=GNOME
shown_within "KDE Plasma" XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5
shown_within "GNOME, the user's GTK 3 theme" XDG_CURRENT_DESKTOP=GNOME QT_QPA_PLATFORMTHEME=gtk3

# --- A session bus whose daemon is stopped: connections are taken (the kernel queues them) and nothing
# is ever answered, not even the start of the authentication.
bus stopped
stopped_pid=$bus_pid stopped_address=$bus_address
kill -STOP "$stopped_pid"
poll_until 5 process_stopped "$stopped_pid" || fail "the bus daemon did not stop"
unavailable="attrazione: the session bus ($stopped_address) does not answer: screen readers will not hear the window"
session_bus=$stopped_address shown_within "GNOME, the session bus stopped" XDG_CURRENT_DESKTOP=GNOME
[ "$(cat "$work/app.log")" = "$unavailable" ] || fail "not the one line on screen readers: $(cat "$work/app.log")"
echo "said: $unavailable"

# caught SIGNAL: the program in app_pid catches SIGNAL (/proc's SigCgt).
caught() {
  local mask
  mask=$((16#$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$app_pid/status")))
  (((mask >> ($(kill -l "$1") - 1)) & 1))
}
# Each signal while the program waits on the stopped bus: caught from the start, it is held while the
# program is stopped for the look at the screen, and comes before any window.
for signal in TERM INT HUP; do
  start_on "$stopped_address" XDG_CURRENT_DESKTOP=GNOME
  poll_until 5 caught "$signal" || fail "SIG$signal not caught within 5 s of the start"
  kill -STOP "$app_pid"
  poll_until 5 process_stopped "$app_pid" || fail "SIG$signal: the program did not stop"
  [ -z "$(timeout 5 xdotool search --pid "$app_pid" 2>/dev/null || true)" ] || fail "SIG$signal: the window is already there"
  kill "-$signal" "$app_pid"
  kill -CONT "$app_pid"
  await_exit "SIG$signal, before the window showed"
  echo "SIG$signal before the window: exit code 0"
done
