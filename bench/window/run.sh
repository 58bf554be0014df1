#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures the window and prints the figures (nothing is judged), on X11 under an Xvfb of its own and
# natively on Wayland under a weston of its own (headless, CPU renderer): the benchmark program for
# 10 s with no scenario, with 360 asteroids and 35 stars, with the same scenario while the window is
# not shown (unmapped from outside on X11, minimised on Wayland) and at pixel ratio 2; then the real
# program from outside (/proc), on Wayland also under sway, which draws the title bars itself. Then a
# table of both, and last floor.sh: the window against a bare Qt program drawing the same picture, load
# by load, with the ratios.
# Usage: bench/window/run.sh [BUILD_DIR]   (default build/release; builds window_bench, attrazione and
#        controls.sh, where the controls are)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/e2e.sh"
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
source "$(dirname "$0")/../../scripts/lib/weston.sh"
source "$(dirname "$0")/../../scripts/lib/sway.sh"
source "$(dirname "$0")/program_figures.sh"
cd "$(dirname "$0")/../.."
build=${1:-build/release}
seconds=${SECONDS_PER_RUN:-10}
require_tools Xvfb xdotool import convert weston weston-screenshooter sway grim
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DATTRAZIONE_BUILD_BENCH=ON >/dev/null
elif [ "$build" = build/release ]; then
  cmake --preset release -DATTRAZIONE_BUILD_TESTS=OFF -DATTRAZIONE_BUILD_BENCH=ON >/dev/null
else
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DATTRAZIONE_BUILD_TESTS=OFF \
    -DATTRAZIONE_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build" -j4 --target window_bench attrazione controls_sh >/dev/null
export ATTRAZIONE_CONTROLS=${ATTRAZIONE_CONTROLS:-$build/controls.sh}
load_controls
bench=$build/bench/window/window_bench
program=$build/app/attrazione

make_work_dir
stop_on_exit app_pid xvfb_pid weston_pid sway_pid

# run_bench NAME TITLE ARGS...: prints the benchmark's figures and keeps them in $work/NAME.
run_bench() {
  local name=$1
  echo "== $2"
  shift 2
  "${runner[@]}" "$bench" --seconds "$seconds" --launched-at "$(date +%s%N)" "$@" 2>/dev/null | tee "$work/$name"
  echo
}
# figure NAME WHAT: one figure of a run, as the table shows it.
figure() {
  local file=$work/$1
  [ -s "$file" ] || { echo "-"; return; }
  case $2 in
    cpu) sed -n 's/^process CPU over .*: \([0-9.]*\)% of one core/\1%/p' "$file" ;;
    gaps) sed -n 's/^frames: \([0-9]*\), intervals median \([0-9.]*\) ms, p99 \([0-9.]*\) ms.*/\2 \/ \3 ms (\1 frames)/p' "$file" ;;
    memory) sed -n 's/^peak memory (ru_maxrss): \([0-9.]*\) MB; PSS at the end \([0-9.]*\) MB/\1 \/ \2 MB/p' "$file" ;;
  esac
}

echo "######## X11 (Xvfb)"
runner=(env QT_QPA_PLATFORM=xcb)
start_xvfb "$work" 1280x1024
run_bench x11-idle "window, no scenario started" --idle
run_bench x11-load "window, 360 asteroids and 35 stars"
# Unmapped from outside, as a window manager does with a window on another workspace.
echo "== window unmapped (xdotool windowunmap), 360 asteroids and 35 stars"
"${runner[@]}" "$bench" --seconds "$seconds" --when-unexposed >"$work/x11-hidden" 2>/dev/null &
app_pid=$!
wait_for_window "$app_pid"
xdotool windowunmap "$window"
wait "$app_pid" || true
app_pid=
cat "$work/x11-hidden"
echo
start_xvfb "$work" 2560x1600
runner=(env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2)
run_bench x11-ratio2 "window at pixel ratio 2 (QT_SCALE_FACTOR=2), 360 asteroids and 35 stars"

echo "== the program (attrazione) on X11, from outside"
start_xvfb "$work" 1280x1024
launched=$(date +%s%N)
QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>&1 &
app_pid=$!
wait_for_window "$app_pid"
echo "launch to window mapped (polled every 100 ms): $(( ($(date +%s%N) - launched) / 1000000 )) ms"
settle "$app_pid"
measure x11-program-idle "no scenario started"
start_full_load
measure x11-program-load "360 asteroids and 35 stars"
stop_program
kill "$xvfb_pid"
xvfb_pid=
echo

echo "######## Wayland (weston, headless, pixman)"
start_weston "$work" 1280x1024
runner=("${wayland_env[@]}")
run_bench wl-idle "window, no scenario started" --idle
run_bench wl-load "window, 360 asteroids and 35 stars"
# Minimised, weston shows the window nowhere and sends no frame callbacks.
run_bench wl-hidden "window minimised, 360 asteroids and 35 stars" --minimise
start_weston "$work" 2560x2048 2
runner=("${wayland_env[@]}")
run_bench wl-ratio2 "window on an output of scale 2, 360 asteroids and 35 stars"

echo "== the program (attrazione) on Wayland, from outside"
start_weston "$work" 1280x1024
# Launch to first paint is the benchmark's: a screenshot of weston takes longer than the launch.
"${wayland_env[@]}" "$program" >/dev/null 2>&1 &
app_pid=$!
wait_for_client_area "$app_pid" "$work/shot.png"
settle "$app_pid"
measure wl-program-idle "no scenario started (weston takes no input: the loaded figures are the benchmark's)"
stop_program
kill "$weston_pid"
weston_pid=
echo "== the program under sway, which draws the title bars itself (so Qt draws none), from outside"
start_sway "$work"
"${sway_env[@]}" "$program" >/dev/null 2>&1 &
app_pid=$!
wait_for_client_area "$app_pid" "$work/shot.png" screenshot_sway
settle "$app_pid"
measure sway-program-idle "no scenario started"
stop_program
echo

row() { printf '| %-62s | %-30s | %-30s |\n' "$1" "$2" "$3"; }
echo "######## Both"
row "figure" "X11 (Xvfb)" "Wayland (weston)"
row "CPU, no scenario started" "$(figure x11-idle cpu)" "$(figure wl-idle cpu)"
row "CPU, 360 asteroids x 35 stars" "$(figure x11-load cpu)" "$(figure wl-load cpu)"
row "CPU, same, window not shown (X11: unmapped, Wayland: minimised)" "$(figure x11-hidden cpu)" "$(figure wl-hidden cpu)"
row "CPU at pixel ratio 2, same scenario" "$(figure x11-ratio2 cpu)" "$(figure wl-ratio2 cpu)"
row "frame intervals median / p99" "$(figure x11-load gaps)" "$(figure wl-load gaps)"
row "frame intervals, window not shown" "$(figure x11-hidden gaps)" "$(figure wl-hidden gaps)"
row "peak RSS / PSS, ratio 1" "$(figure x11-load memory)" "$(figure wl-load memory)"
row "peak RSS / PSS, ratio 2" "$(figure x11-ratio2 memory)" "$(figure wl-ratio2 memory)"
row "program from outside, idle: CPU / peak RSS / PSS" "$(cat "$work/x11-program-idle")" "$(cat "$work/wl-program-idle")"
row "program from outside, 360 x 35: CPU / peak RSS / PSS" "$(cat "$work/x11-program-load")" "-"
row "program from outside, idle, under sway: CPU / peak RSS / PSS" "" "$(cat "$work/sway-program-idle")"
echo

echo "######## Against the floor (bench/window/floor.sh)"
bench/window/floor.sh "$build"
