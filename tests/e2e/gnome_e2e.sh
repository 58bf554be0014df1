#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program on GNOME's compositor (mutter, headless, with its Xwayland), started as the GNOME
# session starts a program: WAYLAND_DISPLAY and DISPLAY set, XDG_SESSION_TYPE=wayland, no
# QT_QPA_PLATFORM. mutter draws no title bars for Wayland clients, so the program runs through
# Xwayland: it has loaded Qt's X11 platform and no Mesa; mutter's title bar offers close and neither
# minimise, maximise nor resize; the window is centred with its frame; its X11 class is the desktop
# entry's StartupWMClass; typed options and INIZIO start the scenario typed; it ends with code 0 on
# SIGTERM and when mutter closes it (Alt+F4, through mutter's own key handling). The user's own
# QT_QPA_PLATFORM=wayland still runs it natively. At scale 2 it runs through X11 at twice the pixels,
# and at 1.5 through X11 in logical pixels. Last, under the whole GNOME Shell (as root only: it
# needs a mount namespace), the top bar's window tracker finds the desktop entry for the window both
# through X11 and natively.
# Usage: gnome_e2e.sh PROGRAM DESKTOP_ENTRY
#        (needs mutter, Xwayland, dbus-daemon, python3-gi, xdotool, xprop, xwininfo, ImageMagick)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/e2e.sh"
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
source "$(dirname "$0")/../../scripts/lib/mutter.sh"
source "$(dirname "$0")/../../scripts/lib/picture.sh"
source "$(dirname "$0")/../../scripts/lib/generation.sh"
program=$1
entry=$2

gnome_test_setup

start_mutter "$work" 1280x1024 || fail "no compositor"
# The checks below speak to the session's Xwayland.
export DISPLAY=$GNOME_DISPLAY XAUTHORITY=$GNOME_XAUTHORITY
echo "mutter on wayland-0, its Xwayland on $DISPLAY"

start_program() {
  "${gnome_env[@]}" "$@" "$program" >"$work/app.log" 2>&1 &
  app_pid=$!
}
# kill_native: ends the program where it runs natively on mutter. There Qt 6.4 sometimes never ends
# after main has returned (its Wayland display's destructor waits for its event thread, which waits in
# wl_display_read_events), in about one run of four on a loaded machine, so its exit is checked on
# the X11 path only, the one the program takes here by itself.
kill_native() {
  kill -KILL "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=
}

start_program
wait_for_window "$app_pid" || fail "the program's window did not show on Xwayland"
platforms=$(qt_platform_of "$app_pid" | tr '\n' ' ')
[ "$platforms" = "xcb " ] || fail "the program loaded Qt's platforms: $platforms, not only xcb"
loaded=$(gl_stack_of "$app_pid")
[ -z "$loaded" ] || fail "Mesa's GL is loaded: $loaded"
echo "platform xcb (through Xwayland), no Mesa; resident $(resident_of "$app_pid")"

listed() { xprop -id "$window" "$1" 2>/dev/null | grep -q ' = .'; }
poll_until 10 listed _NET_WM_ALLOWED_ACTIONS || fail "mutter set no allowed actions"
poll_until 10 listed _NET_FRAME_EXTENTS || fail "mutter set no frame extents"
actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS | sed 's/.*= //; s/,//g')
echo "allowed actions: $actions"
grep -qw _NET_WM_ACTION_CLOSE <<<"$actions" || fail "the window cannot be closed"
for action in _NET_WM_ACTION_MINIMIZE _NET_WM_ACTION_MAXIMIZE_HORZ _NET_WM_ACTION_MAXIMIZE_VERT \
              _NET_WM_ACTION_FULLSCREEN _NET_WM_ACTION_RESIZE; do
  ! grep -qw "$action" <<<"$actions" || fail "mutter offers $action"
done

poll_until 5 frame_centred 1280 1024 ||
  fail "the window is not centred: client ${width}x$height at $left,$top, frame extents $frame_extents"
[ "${width}x$height" = 1000x700 ] || fail "the client area is $width x $height, not 1000 x 700"
# mutter's title bar is the frame's top: 37 px in GNOME's default theme.
[ "$(cut -d, -f3 <<<"$frame_extents")" -ge 20 ] || fail "no title bar above the window: frame $frame_extents"
echo "client 1000 x 700 at $left,$top, frame extents $frame_extents: centred"

# GNOME's top bar and dock find the desktop entry by the window's X11 class.
class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p')
wanted=$(sed -n 's/^StartupWMClass=//p' "$entry")
{ [ -n "$wanted" ] && [ "$class" = "$wanted" ]; } ||
  fail "the X11 class is \"$class\", the desktop entry's StartupWMClass \"$wanted\""
poll_until 5 listed _NET_WM_ICON || fail "the window carries no icon"
echo "X11 class \"$class\" = the desktop entry's StartupWMClass; icon set"

# The options typed as a user does, then INIZIO.
type_into() {  # type_into NAME TEXT: the field NAME
  xdotool mousemove --window "$window" "${control_x[$1]}" "${control_y[$1]}" click 1 sleep 0.1 key ctrl+a \
    type --delay 30 "$2"
}
press() { click_control "$1"; }
shoot_field() { import -window "$window" -crop "$field_box" +repage "$1" 2>/dev/null; }
shown() {
  import -window "$window" "$work/shot.png" 2>/dev/null && [ "$(convert "$work/shot.png" -format '%[fx:mean > 0]' info:)" = 1 ]
}
poll_until 10 shown || fail "no picture of the window"
typed_scenario_starts shoot_field

signal_program TERM

# mutter closes the focused window on Alt+F4, as its title bar's close button does.
start_program
wait_for_window "$app_pid" || fail "the program's window did not show again"
active() { [ "$(($(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //; s/,.*//')))" = "$window" ]; }
poll_until 10 active || fail "mutter did not give the window the focus"
gnome_keys ffe9 ffc1 || fail "could not send Alt+F4 through mutter's RemoteDesktop API"
await_exit "mutter closed it"
echo "closed by mutter (Alt+F4): exit code 0"

# The user's own choice wins: natively, with Qt's own title bar, which mutter leaves to it. Qt 6.4's
# brings Mesa in as the window is made; Qt 6.8's does not.
start_program QT_QPA_PLATFORM=wayland
if qt_title_bar_brings_mesa "$program"; then
  native() { [ "$(qt_platform_of "$app_pid")" = wayland ] && [ -n "$(gl_stack_of "$app_pid")" ]; }
  poll_until 20 native || fail "with QT_QPA_PLATFORM=wayland the program loaded: $(qt_platform_of "$app_pid" | tr '\n' ' ')"
else
  # Once the window is made and drawn (the program idle, its panel open), still no Mesa.
  native() { [ "$(qt_platform_of "$app_pid")" = wayland ]; }
  poll_until 20 native || fail "with QT_QPA_PLATFORM=wayland the program loaded: $(qt_platform_of "$app_pid" | tr '\n' ' ')"
  wait_idle "$app_pid" 20 || fail "natively the program stays busy"
  [ -z "$(gl_stack_of "$app_pid")" ] || fail "natively with Qt 6.8 Mesa's GL is loaded: $(gl_stack_of "$app_pid")"
fi
echo "QT_QPA_PLATFORM=wayland (Qt $(qt_generation "$program")): native; resident $(resident_of "$app_pid")," \
  "Mesa: $(gl_stack_of "$app_pid")"
kill_native

stop_mutter

# HiDPI. At scale 2 mutter leaves X11 windows unscaled and Qt scales by Xft.dpi, which GNOME's settings
# daemon sets: the window is drawn at twice its size, crisp, through X11. At 1.5 (fractional scaling)
# the X screen is in logical pixels: the window keeps its 1000 x 700 of them, centred, and mutter
# scales it up onto the monitor.
x_screen() { xdpyinfo 2>/dev/null | sed -n 's/^ *dimensions: *\([0-9x]*\) pixels.*/\1/p'; }
screen_is() { [ "$(x_screen)" = "$1" ]; }
start_mutter "$work" 2560x2048 mutter 2 || fail "no compositor at scale 2"
export DISPLAY=$GNOME_DISPLAY XAUTHORITY=$GNOME_XAUTHORITY
poll_until 10 screen_is 2560x2048 || fail "at scale 2 the X screen is $(x_screen), not the monitor's 2560x2048"
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t192\n')"
start_program
wait_for_window "$app_pid" || fail "at scale 2 the program's window did not show on Xwayland"
[ "$(qt_platform_of "$app_pid")" = xcb ] || fail "at scale 2 the program did not run through X11"
size="$(window_geometry Width)x$(window_geometry Height)"
[ "$size" = 2000x1400 ] || fail "at scale 2 the window has $size pixels, not 2000x1400"
echo "scale 2: through X11, drawn at $size pixels on an X screen of $(x_screen)"
signal_program TERM
stop_mutter

start_mutter "$work" 1920x1536 mutter 1.5 || fail "no compositor at scale 1.5"
export DISPLAY=$GNOME_DISPLAY XAUTHORITY=$GNOME_XAUTHORITY
poll_until 10 screen_is 1280x1024 || fail "at scale 1.5 the X screen is $(x_screen), not 1280x1024 logical pixels"
start_program
wait_for_window "$app_pid" || fail "at scale 1.5 the program's window did not show on Xwayland"
[ "$(qt_platform_of "$app_pid")" = xcb ] || fail "at scale 1.5 the program did not run through X11"
poll_until 5 frame_centred 1280 1024 ||
  fail "at scale 1.5 the window is not centred: ${width}x$height at $left,$top, frame extents $frame_extents"
echo "scale 1.5, X screen $(x_screen) logical pixels on a 1920x1536 monitor: through X11, ${width}x$height at $left,$top"
signal_program TERM
stop_mutter

if [ "$(id -u)" -ne 0 ]; then
  echo "GNOME Shell's window tracker not checked: it needs root here"
  exit 0
fi
# The desktop entry as installed, but for the program it starts: this one (GLib hides an entry whose
# program is not found).
mkdir -p "$work/data/applications"
sed "s|^Exec=.*|Exec=$(realpath "$program")|" "$entry" >"$work/data/applications/$(basename "$entry")"
chmod -R a+rX "$work/data"
start_mutter "$work" 1280x1024 gnome-shell || fail "GNOME Shell did not start"
export DISPLAY=$GNOME_DISPLAY XAUTHORITY=$GNOME_XAUTHORITY
echo "GNOME Shell on wayland-0, its Xwayland on $DISPLAY"
# tracked TYPE: GNOME Shell lists the program's window, of client type TYPE; sets `app`.
tracked() {
  local line
  line=$(gnome_windows 2>/dev/null | grep -F " $1 $caption" | head -n1)
  app=${line%% *}
  [ -n "$line" ]
}
for run in xcb:1 wayland:0; do
  if [ "${run%:*}" = xcb ]; then start_program; else start_program QT_QPA_PLATFORM=wayland; fi
  # GNOME Shell, just started, may take a while to answer on a loaded machine.
  poll_until 60 tracked "${run#*:}" ||
    fail "GNOME Shell lists no window of the program's through ${run%:*}: $(gnome_windows 2>&1)"
  [ "$app.desktop" = "$(basename "$entry")" ] || [ "$app" = "$(basename "$entry")" ] ||
    fail "through ${run%:*} GNOME Shell shows the window as \"$app\", not as the desktop entry"
  echo "through ${run%:*}: GNOME Shell's top bar shows the window as $app"
  if [ "${run%:*}" = xcb ]; then signal_program TERM; else kill_native; fi
done
