#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window on a screen smaller than itself, with no window manager to place it: at a scale of 1.5 the
# 1000 x 700 window would be 1500 x 1050 pixels on a 1280 x 1024 screen, so it takes the largest scale
# that fits with room for a title bar, 1.25, and centres itself.
# Usage: placement_e2e.sh PROGRAM X11_CLOSE      (needs Xvfb, xdotool, xwininfo)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/e2e.sh"
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
program=$1
closer=$2

require_tools Xvfb xdotool xwininfo
load_controls
make_work_dir
stop_on_exit app_pid xvfb_pid
show_on_failure "$work/app.log" "program output"

start_xvfb "$work" 1280x1024 || fail "no X server"
unset QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI WAYLAND_DISPLAY
QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1.5 XDG_RUNTIME_DIR=$work "$program" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_window "$app_pid" || fail "the program's window did not show"

place="$(window_geometry 'Absolute upper-left X'),$(window_geometry 'Absolute upper-left Y')"
size="$(window_geometry Width) x $(window_geometry Height)"
echo "at a scale of 1.5 on 1280 x 1024: the window is $size at $place"
[ "$size" = "1250 x 875" ] || fail "the window is $size, not 1250 x 875"
[ "$place" = "15,74" ] || fail "the window is at $place, not centred at 15,74"

close_program "$closer"
