#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program on KDE Plasma's compositor (KWin, virtual backend, with its Xwayland), started as the
# Plasma session starts a program: WAYLAND_DISPLAY and DISPLAY set, XDG_SESSION_TYPE=wayland, no
# QT_QPA_PLATFORM. KWin draws the title bars (xdg-decoration), so the program stays native: it has
# loaded Qt's Wayland platform and no Mesa; KWin's title bar (Breeze) offers close, not maximise nor
# resize (minimise it offers to every Wayland window: the protocol cannot refuse it); the window is
# centred with its frame; its app id names the desktop entry; typed options and INIZIO start the
# scenario typed; it ends with code 0 on SIGTERM and when KWin closes it (what its close button does).
# Usage: kde_e2e.sh PROGRAM KWIN_FAKE_INPUT DESKTOP_ENTRY
#        (needs kwin_wayland, Breeze, Xwayland, dbus-daemon, gdbus, python3-gi, ImageMagick)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/e2e.sh"
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
source "$(dirname "$0")/../../scripts/lib/kwin.sh"
source "$(dirname "$0")/../../scripts/lib/picture.sh"
program=$1
fake_input=$2
entry=$3

kde_test_setup

start_kwin "$work" 1280 1024 || fail "no compositor"
echo "KWin on $KDE_SOCKET, its Xwayland on $KDE_DISPLAY"

# send_input ACTIONS... hands the fake-input helper a line and waits until KWin has it.
start_fake_input "$work" "$fake_input"
handled() { [ "$(grep -cx 'done' "$work/input.log" || true)" -gt "$1" ]; }
send_input() {
  local before
  before=$(grep -cx 'done' "$work/input.log" || true)
  echo "$*" >&7
  poll_until 10 handled "$before" || fail "KWin did not take the input: $*"
}

start_program() {
  "${kde_env[@]}" "$program" >"$work/app.log" 2>&1 &
  app_pid=$!
}
shown() { kwin_window_active "$work" "$app_pid" && [ "$(kwin_field client | cut -d, -f3,4)" = 1000,700 ]; }

start_program
poll_until 30 shown || fail "KWin shows no 1000 x 700 window of the program's: $info"
platforms=$(qt_platform_of "$app_pid" | tr '\n' ' ')
[ "$platforms" = "wayland " ] || fail "the program loaded Qt's platforms: $platforms, not only wayland"
loaded=$(gl_stack_of "$app_pid")
[ -z "$loaded" ] || fail "Mesa's GL is loaded: $loaded"
echo "platform wayland (native), no Mesa; resident $(resident_of "$app_pid")"
echo "KWin's window: $info"

# The title bar's buttons follow these; Breeze shows a button only for what the window can do.
[ "$(kwin_field closeable)" = true ] || fail "the window cannot be closed"
[ "$(kwin_field maximizable)" = false ] || fail "KWin offers maximise"
[ "$(kwin_field resizeable)" = false ] || fail "KWin lets the window be resized"
[ "$(kwin_field noBorder)" = false ] || fail "KWin draws no title bar"

IFS=, read -r fx fy fw fh <<<"$(kwin_field frame)"
IFS=, read -r cx cy _ _ <<<"$(kwin_field client)"
dx=$((2 * fx + fw - 1280)) dy=$((2 * fy + fh - 1024))
{ [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ]; } || fail "the window is not centred: frame $fw x $fh at $fx,$fy"
[ $((cy - fy)) -ge 20 ] || fail "no title bar above the client area: frame at $fy, client at $cy"
echo "frame $fw x $fh at $fx,$fy, client area at $cx,$cy: centred"

# KWin and the task manager find the desktop entry by the app id.
app_id=$(kwin_field desktopFileName)
[ "$app_id.desktop" = "$(basename "$entry")" ] ||
  fail "the app id is \"$app_id\", the desktop entry is $(basename "$entry")"
echo "app id \"$app_id\" = the desktop entry's name"

# The title bar in a picture: Breeze's buttons are dark marks on its light bar, right of the caption,
# which it cuts short before them: in the last 56 px, minimise (a chevron) and close (a cross), and
# no maximise between them.
# Where KWin takes no screenshots (KWin 6 without a GPU) the flags above are what Breeze follows.
if kwin_has_screenshots; then
  kwin_screenshot "$work/bar.png" "$fx" "$fy" "$fw" $((cy - fy)) || fail "no screenshot from KWin"
  marks=$(convert "$work/bar.png" -crop "56x$((cy - fy))+$((fw - 56))+0" +repage -colorspace gray \
            -threshold 50% -negate -define connected-components:verbose=true -connected-components 8 null: |
          awk 'NR > 2 && $NF == "gray(255)" && $4 >= 10 { n++ } END { print n + 0 }')
  echo "title bar: $marks buttons at its right end"
  [ "$marks" -eq 2 ] || fail "KWin's title bar shows $marks buttons at its right end, not minimise and close"
else
  echo "title bar: not seen, KWin $(kwin_generation) takes no screenshots here; its flags above"
fi

# The options typed as a user does, then INIZIO.
type_into() {  # type_into NAME TEXT: the field NAME
  send_input move $((cx + control_x[$1])) $((cy + control_y[$1])) click keys 29+30 type "$2"  # Ctrl+A, then the digits
}
press() { send_input move $((cx + control_x[$1])) $((cy + control_y[$1])) click; }
shoot_field() {
  local w h x y
  IFS='x+' read -r w h x y <<<"$field_box"
  kwin_screenshot "$1" $((cx + x)) $((cy + y)) "$w" "$h"
}
if kwin_has_screenshots; then
  typed_scenario_starts shoot_field
else
  # Without pictures the typed options cannot be seen (30 still stars draw nothing more once shown):
  # INIZIO with the default ones starts a scenario, whose asteroids the program draws.
  wait_idle "$app_pid" 10 || fail "the program draws before INIZIO"
  press cmdOrbit
  poll_until 10 drawing "$app_pid" || fail "after INIZIO no scenario runs"
  echo "INIZIO: a scenario runs; typed options not seen: KWin $(kwin_generation) takes no screenshots here"
fi

signal_program TERM

# What KWin's close button, its window menu and Alt+F4 do.
start_program
poll_until 30 shown || fail "the program's window did not show again: $info"
kwin_close_window "$work" "$app_pid" || fail "KWin did not run the close"
await_exit "KWin closed it"
echo "closed by KWin: exit code 0"
