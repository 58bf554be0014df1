#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What keeping Qt's accessibility bridge on from the start costs: the real program at 360 asteroids and
# 35 stars under an Xvfb of its own, on a desktop's buses (a D-Bus session and the accessibility bus)
# with no screen reader running, measured from outside (/proc) as bench/window/run.sh does, with the
# bridge as before (off until a screen reader is there at start-up: QT_ACCESSIBILITY set, which the
# program leaves to Qt) and as now (on). The two alternate, ROUNDS times each, to even out a shared
# machine. Prints the figures and their means; nothing is judged.
# Usage: bench/window/accessibility.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/e2e.sh"
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
source "$(dirname "$0")/../../scripts/lib/orca.sh"
source "$(dirname "$0")/program_figures.sh"
cd "$(dirname "$0")/../.."
build=${1:-build/release}
seconds=${SECONDS_PER_RUN:-10}
rounds=${ROUNDS:-3}
require_tools Xvfb xdotool import convert dbus-daemon /usr/libexec/at-spi-bus-launcher
[ -f "$build/CMakeCache.txt" ] || cmake --preset release -DATTRAZIONE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j4 --target attrazione controls_sh >/dev/null
program=$build/app/attrazione
export ATTRAZIONE_CONTROLS=${ATTRAZIONE_CONTROLS:-$build/controls.sh}
load_controls

make_work_dir
stop_on_exit app_pid launcher_pid bus_pid xvfb_pid
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS NO_AT_BRIDGE QT_ACCESSIBILITY QT_LINUX_ACCESSIBILITY_ALWAYS_ON
start_xvfb "$work" 1280x1024
start_session_bus
start_a11y_bus

for round in $(seq "$rounds"); do
  for bridge in off on; do
    if [ "$bridge" = off ]; then
      QT_ACCESSIBILITY=0 "$program" >/dev/null 2>&1 &
    else
      "$program" >/dev/null 2>&1 &
    fi
    app_pid=$!
    wait_for_window "$app_pid"
    settle "$app_pid"
    start_full_load >/dev/null
    measure "$bridge-$round" "bridge $bridge, round $round, 360 asteroids and 35 stars"
    stop_program
  done
done

# mean BRIDGE FIELD: the mean of one figure (1 CPU %, 2 peak RSS MB, 3 PSS MB) over the rounds.
mean() {
  cat "$work/$1"-* | tr -d '%' | sed 's/ MB//' | awk -F' / ' -v f="$2" '{ s += $f; n++ } END { printf "%.2f", s / n }'
}
echo
printf '| %-30s | %-14s | %-14s | %-10s |\n' "mean of $rounds x ${seconds} s" "bridge off" "bridge on" "on - off"
for f in 1 2 3; do
  name=$(sed -n "${f}p" <<<$'CPU, % of one core\npeak RSS, MB\nPSS, MB')
  off=$(mean off "$f")
  on=$(mean on "$f")
  printf '| %-30s | %-14s | %-14s | %-10s |\n' "$name" "$off" "$on" "$(awk -v a="$on" -v b="$off" 'BEGIN { printf "%+.2f", a - b }')"
done
