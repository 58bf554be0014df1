#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window on KDE Plasma's compositor (KWin, virtual backend, natively through Wayland, with Breeze's
# title bar) where it does not fit: on a 1000 x 700 screen, and on 1366 x 768 at a scale of 1.5 (Qt's
# QT_SCALE_FACTOR). Each time the window, frame and all, lies within KWin's placement area, smaller
# than the desktop's scale would make it and in proportion, and a click on "INIZIO" closes the panel.
# Usage: kde_fit_e2e.sh PROGRAM KWIN_FAKE_INPUT
#        (needs kwin_wayland, Breeze, Xwayland, dbus-daemon, gdbus, python3-gi, ImageMagick)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/e2e.sh"
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
source "$(dirname "$0")/../../scripts/lib/kwin.sh"
program=$1
fake_input=$2

kde_test_setup

scaled() { awk -v n="$1" -v k="$2" 'BEGIN { printf "%d", n * k + 0.5 }'; }

for entry in "1000 700 1" "1366 768 1.5"; do
  read -r screen_width screen_height scale <<<"$entry"
  fail_label="FAIL (${screen_width}x$screen_height at $scale)"
  start_kwin "$work" "$screen_width" "$screen_height" || fail "no compositor"
  start_fake_input "$work" "$fake_input"
  "${kde_env[@]}" QT_SCALE_FACTOR="$scale" "$program" >"$work/app.log" 2>&1 &
  app_pid=$!
  poll_until 30 kwin_window_active "$work" "$app_pid" || fail "KWin shows no window of the program's: $info"
  IFS=, read -r fx fy fw fh <<<"$(kwin_field frame)"
  IFS=, read -r cx cy cw ch <<<"$(kwin_field client)"
  IFS=, read -r ax ay aw ah <<<"$(kwin_field area)"
  echo "${screen_width}x$screen_height at $scale: $info"
  if ! { [ "$fx" -ge "$ax" ] && [ "$fy" -ge "$ay" ] && [ $((fx + fw)) -le $((ax + aw)) ] &&
         [ $((fy + fh)) -le $((ay + ah)) ]; }; then
    fail "the frame $fw x $fh at $fx,$fy leaves the placement area $aw x $ah at $ax,$ay"
  fi
  [ "$cw" -lt "$(scaled 1000 "$scale")" ] || fail "the window is $cw x $ch, though it does not fit at $scale"
  k=$(awk -v w="$cw" 'BEGIN { print w / 1000 }')
  [ "$ch" = "$(scaled 700 "$k")" ] || fail "the window is $cw x $ch, not 10 by 7"

  open=$(kwin_panel_open "$work" "$cx" "$cy" "$k") || fail "no screenshot from KWin (or, without, the program draws before INIZIO)"
  echo "move $((cx + $(scaled "${control_x[cmdOrbit]}" "$k"))) $((cy + $(scaled "${control_y[cmdOrbit]}" "$k"))) click" >&7
  panel_closed() { kwin_scenario_runs "$work" "$cx" "$cy" "$k" "$open"; }
  poll_until 10 panel_closed || fail "a click on INIZIO did not start the scenario (panel's brightness $open before)"
  echo "${screen_width}x$screen_height at $scale: INIZIO reached, the panel closed"

  signal_program TERM
  stop_kwin
done
