#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window closed while it draws its frames, natively on KDE Plasma's compositor (KWin, virtual
# backend): four times by SIGTERM (as at a logout) and four times by KWin (as by its close button),
# each ending with code 0. Qt 6.4 may free the window's last frame callback twice as the window hides,
# an abort or a crash at exit, or free the window while its frame thread still holds it, a hang at exit
# or a corrupted heap; the program runs with slow_frame_thread preloaded, which widens both moments, so
# that a close that does not wait for the compositor's last answer, or for that thread, fails about
# every other time or more often. With Qt 6.8, which frees it on its frame thread alone, the program
# does not wait, and the same closes check that. Then, where KWin can be slowed (root, and a cgroup's
# cpu controller), four closes more with KWin held to 10 % of a core from just before the close until
# the program ends, as on a loaded machine: KWin answers the last frame about 300 ms late, after Qt has
# counted the window unexposed. Prints how long each close took.
# Usage: kde_close_e2e.sh PROGRAM KWIN_FAKE_INPUT SLOW_FRAME_THREAD
#        (needs kwin_wayland, Breeze, Xwayland, dbus-daemon, gdbus, python3-gi, ImageMagick)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/e2e.sh"
source "$(dirname "$0")/../../scripts/lib/kwin.sh"
program=$1
fake_input=$2
slow_frame_thread=$3

kde_test_setup
start_kwin "$work" 1280 1024 || fail "no compositor"
start_fake_input "$work" "$fake_input"
rounds=8
if kwin_can_be_slowed; then
  rounds=12
else
  echo "KWin cannot be slowed here (root and version 1 of the cpu cgroup needed): 8 closes, none slowed"
fi

panel_closed() { kwin_scenario_runs "$work" "$cx" "$cy" 1 "$open"; }
# shellcheck disable=SC2154 # control_x and control_y are load_controls' (display.sh)
click_on() { echo "move $((cx + control_x[$1])) $((cy + control_y[$1])) click" >&7; }
since_ms() { echo $((($(date +%s%N) - $1) / 1000000)); }

for round in $(seq "$rounds"); do
  fail_label="FAIL (close $round)"
  # ASan asks to be the first library loaded; the preloaded one replaces nothing of its own.
  "${kde_env[@]}" LD_PRELOAD="$slow_frame_thread" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "$program" >"$work/app.log" 2>&1 &
  app_pid=$!
  poll_until 30 kwin_window_active "$work" "$app_pid" || fail "KWin shows no window of the program's: $info"
  IFS=, read -r cx cy _ _ <<<"$(kwin_field client)"
  open=$(kwin_panel_open "$work" "$cx" "$cy" 1) || fail "no screenshot from KWin (or, without, the program draws before INIZIO)"
  click_on cmdOrbit
  poll_until 10 panel_closed || fail "a click on INIZIO did not start the scenario"

  slowed=''
  if [ "$round" -gt 8 ]; then
    slow_kwin 10000
    slowed=', KWin slowed'
  fi
  asked=$(date +%s%N)
  if [ $((round % 2)) -eq 1 ]; then
    how=SIGTERM
    kill -TERM "$app_pid"
  else
    how="KWin's close"
    kwin_close_window "$work" "$app_pid" || fail "KWin did not run the close"
  fi
  await_exit "$how"
  # Qt prints it where the window was freed while its frame thread still held the window's lock: the
  # heap is corrupt from then on, whether or not the program's end shows it.
  ! grep -q '^QMutex: destroying locked mutex' "$work/app.log" ||
    fail "the window was freed while Qt's frame thread held it, after $how"
  [ -z "$slowed" ] || unslow_kwin
  echo "close $round, by $how, while drawing$slowed: exit code 0 after $(since_ms "$asked") ms"
done
