#!/usr/bin/env bash
# Measures the window under an Xvfb of its own and prints the figures (nothing is judged):
# the benchmark program with 360 asteroids and 35 stars for 10 s, again at pixel ratio 2, with no
# scenario; then the real program, idle and at full load, from the outside (/proc).
# Usage: bench/window/run.sh [BUILD_DIR]   (default build/release; builds window_bench and attrazione)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
cd "$(dirname "$0")/../.."
build=${1:-build/release}
seconds=${SECONDS_PER_RUN:-10}
# Needs Xvfb, xdotool and ImageMagick: scripts/install-deps.sh test
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DATTRAZIONE_BUILD_BENCH=ON >/dev/null
elif [ "$build" = build/release ]; then
  cmake --preset release -DATTRAZIONE_BUILD_TESTS=OFF -DATTRAZIONE_BUILD_BENCH=ON >/dev/null
else
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DATTRAZIONE_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j4 --target window_bench attrazione >/dev/null
bench=$build/bench/window/window_bench
program=$build/app/attrazione

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

run_bench() {  # run_bench TITLE ARGS...
  echo "== $1"
  shift
  "$bench" --seconds "$seconds" --launched-at "$(date +%s%N)" "$@" 2>/dev/null
  echo
}

start_xvfb "$work" 1280x1024
run_bench "window, no scenario started" --idle
run_bench "window, 360 asteroids and 35 stars"
start_xvfb "$work" 2560x1600
QT_SCALE_FACTOR=2 run_bench "window at pixel ratio 2 (QT_SCALE_FACTOR=2), 360 asteroids and 35 stars"
unset QT_SCALE_FACTOR

# The program itself, measured from outside: CPU from /proc/PID/stat, peak memory from VmHWM.
start_xvfb "$work" 1280x1024
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
measure() {  # measure TITLE
  local before after hz
  hz=$(getconf CLK_TCK)
  before=$(cpu_ticks "$app_pid")
  sleep "$seconds"
  after=$(cpu_ticks "$app_pid")
  echo "$1: $(awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * t / hz / s }')% of one core," \
       "peak memory $(awk '/VmHWM/ { printf "%.1f MB", $2 / 1024 }' "/proc/$app_pid/status")"
}
echo "== the program (attrazione), from outside"
launched=$(date +%s%N)
"$program" >/dev/null 2>&1 &
app_pid=$!
window=
until window=$(xdotool search --onlyvisible --name '^Attrazione ' 2>/dev/null | head -n1) && [ -n "$window" ]; do
  sleep 0.01
done
echo "launch to window mapped (polled every 10 ms): $(( ($(date +%s%N) - launched) / 1000000 )) ms"
sleep 1
measure "no scenario started"
# 360 asteroids (Text1 at 56,24 in the panel at 856,0) and 35 stars (Text3 at 56,88), then INIZIO.
for field in "924 33 360" "924 97 35"; do
  set -- $field
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.1
  xdotool click 1 key ctrl+a type "$3"
  sleep 0.1
done
xdotool mousemove --window "$window" 976 284
sleep 0.1
xdotool click 1
sleep 0.5
shot=$work/started.png
import -window root "$shot"
started=$(convert "$shot" -fill black +opaque '#FFFF00' -fill white -opaque '#FFFF00' -colorspace gray \
            -format '%[fx:round(mean*w*h)]' info:)
echo "(started: $started yellow pixels on the screen)"
measure "360 asteroids and 35 stars"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=
