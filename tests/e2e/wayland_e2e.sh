#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program natively on Wayland, under a weston of its own (headless, no input devices): looks
# in a screenshot for the title bar, the panel, the border and the black field at 1000 x 700, with no
# warning printed; ends the program with SIGTERM and with SIGINT and expects code 0 each time. Then runs
# the window driven from inside the process (WINDOW_DRIVE): frames while shown, minimised and hidden,
# and the left arrow as weston would deliver it to the focused window.
# Usage: wayland_e2e.sh PROGRAM WINDOW_DRIVE      (needs weston, weston-screenshooter, ImageMagick)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/e2e.sh"
source "$(dirname "$0")/../../scripts/lib/weston.sh"
program=$1
driver=$2

require_tools weston weston-screenshooter convert
make_work_dir
stop_on_exit -KILL app_pid
stop_on_exit weston_pid
show_on_failure "$work/app.log" "program output"

start_weston "$work" 1280x1024 || fail "no compositor"
echo "weston on $WESTON_SOCKET"

# The share of SHOT's pixels in the box W H X Y that are light (grey level above 85%) or black.
light() { convert "$1" -crop "$2x$3+$4+$5" +repage -colorspace gray -threshold 85% -format '%[fx:mean]' info:; }
black() {
  convert "$1" -crop "$2x$3+$4+$5" +repage -fill white +opaque black -colorspace gray -format '%[fx:1-mean]' info:
}
at_least() { awk -v v="$1" -v min="$2" 'BEGIN { exit !(v >= min) }'; }

# start_program: runs the program and waits until its client area shows; sets left, top and the last
# screenshot, "$work/shot.png".
start_program() {
  # SIGINT at its default, as a terminal's shell leaves it: a background job of this script has it
  # ignored, and the program keeps an ignored one ignored.
  "${wayland_env[@]}" env --default-signal=INT "$program" >"$work/app.log" 2>&1 &
  app_pid=$!
  wait_for_client_area "$app_pid" "$work/shot.png" ||
    fail "no 1000 x 700 client area in the screenshot (border's extent: $client_box)"
  left=$client_left
  top=$client_top
}

start_program
shot=$work/shot.png
echo "client area 1000 x 700 at $left,$top"
# Outside the client area the window has Qt's title bar (light), the inside is black but for the panel.
title=$(light "$shot" 1000 24 "$left" $((top - 27)))
panel=$(light "$shot" 140 268 $((left + 858)) $((top + 2)))
field=$(black "$shot" 840 690 $((left + 4)) $((top + 4)))
echo "light share of the title bar $title, of the panel $panel; black share of the field $field"
at_least "$title" 0.8 || fail "no title bar above the window"
at_least "$panel" 0.8 || fail "no options panel at the top right"
at_least "$field" 0.999 || fail "the field is not black"
grep -q 'qt\.' "$work/app.log" && fail "Qt printed warnings"
signal_program TERM

start_program
signal_program INT

echo "-- driven from inside"
"${wayland_env[@]}" "$driver" 3 >"$work/app.log" 2>&1 || fail "the driven window failed its checks"
cat "$work/app.log"
