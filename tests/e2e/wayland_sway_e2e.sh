#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program natively under a compositor that draws the title bars itself (sway, headless, with
# the xdg-decoration protocol): the compositor's title bar, not Qt's, sits above the 1000 x 700 client
# area, the program has not loaded Mesa's GL stack (which Qt needs only for a title bar of its own), and
# it ends with code 0 on SIGTERM.
# Usage: wayland_sway_e2e.sh PROGRAM      (needs sway, grim, ImageMagick)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/e2e.sh"
source "$(dirname "$0")/../../scripts/lib/weston.sh"
source "$(dirname "$0")/../../scripts/lib/sway.sh"
program=$1

require_tools sway grim convert
make_work_dir
stop_on_exit -KILL app_pid
stop_on_exit sway_pid
show_on_failure "$work/app.log" "program output"
show_on_failure "$work/sway.log" "sway's log, last lines" 20

start_sway "$work" || fail "no compositor"
echo "sway on $SWAY_SOCKET"

"${sway_env[@]}" "$program" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_client_area "$app_pid" "$work/shot.png" screenshot_sway ||
  fail "no 1000 x 700 client area in the screenshot (border's extent: $client_box)"
left=$client_left
top=$client_top
echo "client area 1000 x 700 at $left,$top"

# sway's title bar of a focused window is #285577; Qt's own would be light.
bar=$(convert "$work/shot.png" -crop "1000x16+$left+$((top - 20))" +repage -fill white -opaque '#285577' \
        -fill black +opaque white -colorspace gray -format '%[fx:mean]' info:)
light=$(convert "$work/shot.png" -crop "1000x16+$left+$((top - 20))" +repage -colorspace gray -threshold 85% \
          -format '%[fx:mean]' info:)
echo "above the client area: $bar of sway's title colour, $light light"
awk -v v="$bar" 'BEGIN { exit !(v >= 0.5) }' || fail "no title bar of the compositor's above the window"
awk -v v="$light" 'BEGIN { exit !(v < 0.1) }' || fail "Qt drew a title bar of its own"

loaded=$(gl_stack_of "$app_pid")
[ -z "$loaded" ] || fail "Mesa's GL is loaded: $loaded"
echo "Mesa's GL not loaded; resident $(resident_of "$app_pid")"

signal_program TERM
