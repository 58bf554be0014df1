#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program under a real X11 window manager (openbox or xfwm4) on an X server of its own: the
# window is fixed at 1000 x 700, centred with its frame, offers neither minimise nor maximise (save the
# manager's own exceptions, below), pans with the arrow keys while another window has the focus, counts
# every short tap once, and ends with code 0 when closed as the manager's close button does.
# Usage: window_manager_e2e.sh openbox|xfwm4 PROGRAM X11_CLOSE X11_OTHER_WINDOW
#        (needs Xvfb, the manager, dbus-daemon, xdotool, ImageMagick, xwininfo, xprop)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/e2e.sh"
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
manager=$1
program=$2
closer=$3
other_window=$4

# What each manager offers whatever the window asks (read from their sources, checked here):
# - openbox 3.6 never lets _MOTIF_WM_HINTS remove minimise ("don't let mwm hints kill any buttons"),
#   and offers fullscreen to every window of type NORMAL or DIALOG; only types that a main window is not
#   (TOOLBAR, MENU, SPLASH, ...) lose them. Resize and maximise go with WM_NORMAL_HINTS minimum = maximum.
# - xfwm4 4.18 takes minimise from the _MOTIF_WM_HINTS functions and resize and maximise from
#   WM_NORMAL_HINTS, but offers fullscreen to every mapped window.
case $manager in
  openbox) tolerated='_NET_WM_ACTION_MINIMIZE _NET_WM_ACTION_FULLSCREEN' ;;
  xfwm4) tolerated='_NET_WM_ACTION_FULLSCREEN' ;;
  *) echo "unknown window manager: $manager" >&2; exit 2 ;;
esac
refused='_NET_WM_ACTION_MINIMIZE _NET_WM_ACTION_MAXIMIZE_HORZ _NET_WM_ACTION_MAXIMIZE_VERT _NET_WM_ACTION_FULLSCREEN _NET_WM_ACTION_RESIZE'

require_tools Xvfb "$manager" dbus-daemon xdotool import convert xwininfo xprop
load_controls
make_work_dir
stop_on_exit app_pid other_pid wm_pid bus_pid xvfb_pid
fail_label="FAIL ($manager)"
show_on_failure "$work/app.log" "program output"
show_on_failure "$work/wm.log" "$manager output" 20
# Besides the logs: the X server's own, when it is what ended.
x_server_ended() {
  if [ -n "$xvfb_pid" ] && ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "--- the X server $DISPLAY has ended:" >&2
    tail -n 20 "$work/xvfb.log" >&2
  fi
}
on_failure x_server_ended

# Nothing from the caller's desktop: private settings, caches and session bus, the X11 platform.
mkdir -p "$work/home" "$work/config" "$work/cache" "$work/data" "$work/runtime"
chmod 700 "$work/runtime"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data
export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=1 LC_ALL=C.UTF-8
unset WAYLAND_DISPLAY XDG_SESSION_TYPE XDG_CURRENT_DESKTOP SESSION_MANAGER QT_SCALE_FACTOR

start_xvfb "$work" || fail "no X server"
# xfwm4 keeps its settings in xfconfd, which it reaches over the session bus.
dbus-daemon --session --nofork --address="unix:path=$work/bus" >"$work/bus.log" 2>&1 &
# shellcheck disable=SC2034 # read by name when the script ends (stop_on_exit)
bus_pid=$!
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus
poll_until 10 test -S "$work/bus" || fail "the session bus did not start"

case $manager in
  openbox) openbox --sm-disable >"$work/wm.log" 2>&1 & ;;
  xfwm4) xfwm4 --compositor=off --sm-client-disable >"$work/wm.log" 2>&1 & ;;
esac
wm_pid=$!
# A manager announces itself by pointing _NET_SUPPORTING_WM_CHECK at a window of its own.
manager_ready() {
  local check
  kill -0 "$wm_pid" 2>/dev/null || fail "$manager ended at its start"
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
  [ -n "$check" ] && xprop -id "$check" _NET_WM_NAME >"$work/wm_name" 2>/dev/null
}
poll_until 20 manager_ready || fail "$manager did not start"
echo "display $DISPLAY, $(cat "$work/wm_name")"

"$program" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_window "$app_pid" || fail "the program's window did not show"
listed() { xprop -id "$window" "$1" 2>/dev/null | grep -q ' = .'; }
poll_until 10 listed _NET_WM_ALLOWED_ACTIONS || fail "$manager set no allowed actions"
poll_until 10 listed _NET_FRAME_EXTENTS || fail "$manager set no frame extents"

# The client area is fixed at 1000 x 700 and the window, frame and all, centred on the 1280 x 1024 screen.
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
{ grep -q 'minimum size: 1000 by 700' <<<"$hints" && grep -q 'maximum size: 1000 by 700' <<<"$hints"; } ||
  fail "the window can be resized: $hints"
poll_until 5 frame_centred 1280 1024 ||
  fail "the window is not centred: client ${width}x$height at $left,$top, frame extents $frame_extents"
[ "${width}x$height" = 1000x700 ] || fail "the client area is $width x $height, not 1000 x 700"
echo "window $window: client 1000 x 700 at $left,$top, frame extents $frame_extents"

actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS | sed 's/.*= //; s/,//g')
echo "allowed actions: $actions"
grep -qw _NET_WM_ACTION_CLOSE <<<"$actions" || fail "the window cannot be closed"
for action in $refused; do
  if grep -qw "$action" <<<"$actions"; then
    grep -qw "$action" <<<"$tolerated" || fail "$manager offers $action"
    echo "  $action: offered by $manager whatever the hints"
  fi
done

# Pixels of the client area in a screenshot of the whole screen.
shoot() { import -window root "$work/shot.ppm"; }
# The x of the border's left side on three rows below the controls, where two rows agree; empty when
# it is out of sight.
border_left() {
  local row xs
  for row in 420 520 620; do
    xs=$(convert "$work/shot.ppm" -crop "1000x1+$left+$((top + row))" +repage -depth 8 txt:- |
           sed -n 's/^\([0-9]*\),0:.*#8080FF.*/\1/p' | head -n1)
    echo "${xs:--1}"
  done | sort | uniq -c | sort -rn | awk '$1 >= 2 && $2 >= 0 { print $2; exit }'
}
# settled: the border's place, once three screenshots in a row agree; sets `at`.
settled() {
  local a b c
  shoot; a=$(border_left)
  shoot; b=$(border_left)
  shoot; c=$(border_left)
  at=$c
  [ -n "$c" ] && [ "$a" = "$b" ] && [ "$b" = "$c" ]
}

# Taps of 30 ms, 160 ms apart: more than a tick of 50 ms (two taps within one tick are one press), and
# not a whole number of ticks, so the taps fall at every phase of the tick. Every tap must move the border
# exactly one step. tap_batches AT_LEAST taps back and forth between x = 0 and
# 900, where the border's left side stays in sight, and sets `sent` and `counted`.
tap() {  # tap KEY COUNT
  local chain=() i
  [ "$2" -gt 0 ] || return 0
  for ((i = 0; i < $2; i++)); do
    chain+=(keydown --delay 0 "$1" sleep 0.03 keyup --delay 0 "$1" sleep 0.13)
  done
  xdotool "${chain[@]}"
}
tap_batches() {
  local key taps sign from steps
  sent=0
  counted=0
  while [ "$sent" -lt "$1" ]; do
    if [ "$at" -ge 500 ]; then key=Right taps=$((at / 100)) sign=-1; else key=Left taps=$((9 - at / 100)) sign=1; fi
    expected=$((at + sign * 100 * taps))
    from=$at
    tap "$key" "$taps"
    poll_until 3 reached || true
    [ -n "$at" ] || fail "the border went out of sight after $taps taps of $key from x = $from"
    steps=$(((at - from) * sign / 100))
    echo "  $taps taps of $key: $steps steps, border from x = $from to $at"
    sent=$((sent + taps))
    counted=$((counted + steps))
  done
}
reached() { settled && [ "$at" = "$expected" ]; }

# INIZIO: the click also gives the program the focus.
click_control cmdOrbit
poll_until 10 settled || fail "no border after the start"
[ "$at" = 0 ] || fail "the border starts at x = $at, not 0"

# With the focus the program hears each tap twice, from the server and as its own key event: once only
# may it count.
tap_batches 1
echo "taps of 30 ms to the focused program: $sent sent, $counted counted"
[ "$counted" = "$sent" ] || fail "taps to the focused program were missed or counted twice"

# Another client takes the focus; it sits beside the program's window, out of the screenshots' way.
"$other_window" 1170 20 80 60 >"$work/other_id" &
# shellcheck disable=SC2034 # read by name when the script ends (stop_on_exit)
other_pid=$!
poll_until 10 test -s "$work/other_id" || fail "the other window did not map"
other=$(($(head -n1 "$work/other_id")))
xdotool windowactivate "$other" 2>/dev/null || true
focused_elsewhere() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$other" ]; }
poll_until 10 focused_elsewhere || fail "$manager did not give the focus to the other window"
echo "focus on the other window $other"

# Back to x = 0, then the left arrow held 250 ms (five ticks of 50 ms): a held arrow pans on every tick,
# a hundred pixels each; two steps or more show that it counted while held, not once.
tap Right $((at / 100))
expected=0
poll_until 5 reached || fail "the right arrow's taps did not bring the border back to x = 0 (at $at)"
xdotool keydown --delay 0 Left sleep 0.25 keyup --delay 0 Left
poll_until 5 settled || fail "the border did not settle after the held arrow"
{ [ $((at % 100)) -eq 0 ] && [ "$at" -ge 200 ] && [ "$at" -le 600 ]; } ||
  fail "the left arrow held 250 ms moved the border to x = $at"
echo "left arrow held 250 ms, other window focused: border at x = $at"

tap_batches 20
focused_elsewhere || fail "the other window lost the focus during the taps"
echo "taps of 30 ms to the unfocused program: $sent sent, $counted counted"
[ "$counted" = "$sent" ] || fail "taps to the unfocused program were missed or counted twice"

close_program "$closer"
