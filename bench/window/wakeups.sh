#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How often the real program wakes when nothing moves, on X11 under an Xvfb of its own: the context
# switches of all its threads (/proc/PID/task/*/status) over SECONDS_PER_RUN seconds, per second, before
# a start, while an arrow is held (before a start too), after a start with no asteroid, and after the
# 360 x 35 start once no asteroid is left on the screen (or a minute on, where some still orbit). Prints the figures; nothing is judged.
# Usage: bench/window/wakeups.sh [BUILD_DIR]   (default build/release; builds the program)
#   SECONDS_PER_RUN (default 10); PROGRAM=PATH measures another build's program (an older commit's)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/e2e.sh"
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
source "$(dirname "$0")/program_figures.sh"
cd "$(dirname "$0")/../.."
build=${1:-build/release}
seconds=${SECONDS_PER_RUN:-10}
require_tools Xvfb xdotool import convert
if [ -z "${PROGRAM:-}" ]; then
  [ -f "$build/CMakeCache.txt" ] || cmake --preset release -DATTRAZIONE_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" -j4 --target attrazione controls_sh >/dev/null
fi
# The window's caption and the controls' places, which the waits and the clicks below need.
export ATTRAZIONE_CONTROLS=${ATTRAZIONE_CONTROLS:-$build/controls.sh}
program=${PROGRAM:-$build/app/attrazione}

make_work_dir
stop_on_exit app_pid xvfb_pid
start_xvfb "$work" 1280x1024

# wakeups WHAT: context switches per second over the span, thread by thread (switches_between).
wakeups() {
  thread_switches "$app_pid" "$work/before"
  sleep "$seconds"  # the span measured
  thread_switches "$app_pid" "$work/after"
  awk -v s="$seconds" -v what="$1" -v n="$(switches_between "$work/before" "$work/after")" \
    'BEGIN { printf "%-44s %6.1f wakeups/s\n", what, n / s }'
}
launch() {
  "$program" >"$work/app.log" 2>&1 &
  app_pid=$!
  wait_for_window "$app_pid" >/dev/null || { echo "the program's window did not show" >&2; exit 1; }
  settle "$app_pid"
}
# on_screen COLOUR: how many pixels of the window are COLOUR now.
on_screen() {
  import -window "$window" "$work/shot.png"
  convert "$work/shot.png" -fill black +opaque "$1" -fill white -opaque "$1" -colorspace gray \
    -format '%[fx:round(mean*w*h)]' info:
}

echo "program: $program; ${seconds} s a span"
launch
wakeups "before a start"
xdotool keydown Right
wakeups "Right arrow held, before a start"
xdotool keyup Right
# No asteroid, one star: "Quanti asteroidi" (Text1, at 56,24 in the panel at 856,0) set to 0.
xdotool mousemove --window "$window" 924 33 click 1 key ctrl+a type 0
xdotool mousemove --window "$window" 976 284 click 1
settle "$app_pid"
wakeups "started with no asteroid"
stop_program

launch
start_full_load >/dev/null
# Until no asteroid (silver) shows: captured, or flown off the screen for good.
for _ in $(seq 600); do
  [ "$(on_screen '#C0C0C0')" -eq 0 ] && break
  sleep 0.1
done
left=$(on_screen '#C0C0C0')
if [ "$left" -eq 0 ]; then
  wakeups "360 x 35 started, no asteroid left on screen"
else
  wakeups "360 x 35, a minute on ($left asteroid pixels left)"
fi
stop_program
