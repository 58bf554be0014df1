#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The page's figures against the native program's, in one run (nothing is judged): the native program
# on X11 under an Xvfb of its own, from outside (/proc), with no scenario and with 360 asteroids and
# 35 stars; then the page in headless Chromium (bench/web/page_figures.py: bytes, time to the first
# picture and where it goes, CPU and memory at rest and at 360 x 35, a plain page's memory beside them).
# Usage: bench/web/run.sh [NATIVE_BUILD_DIR, default build/release] [WEB_BUILD_DIR, default build/debian13/web]
# Both builds must be there (cmake --preset release && cmake --build build/release; scripts/debian13.sh
# scripts/build-web.sh).
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/e2e.sh"
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
source "$(dirname "$0")/../window/program_figures.sh"
cd "$(dirname "$0")/../.."
native=${1:-build/release}/app/attrazione
web=${2:-build/debian13/web}
seconds=${SECONDS_PER_RUN:-10}
require_tools Xvfb xdotool import convert
[ -x "$native" ] || { echo "no native program at $native" >&2; exit 1; }

make_work_dir
stop_on_exit app_pid xvfb_pid

echo "######## the native program on X11 (Xvfb), from outside"
start_xvfb "$work" 1280x1024
QT_QPA_PLATFORM=xcb "$native" >/dev/null 2>&1 &
app_pid=$!
wait_for_window "$app_pid"
settle "$app_pid"
measure native-idle "no scenario started"
start_full_load
settle "$app_pid" || true
measure native-load "360 asteroids and 35 stars"
stop_program

echo "######## the page in headless Chromium"
mkdir -p "$work/page"
unzip -q "$web"/attrazione-*-web.zip -d "$work/page"
/usr/bin/python3 bench/web/page_figures.py "$(ls -d "$work"/page/attrazione-*-web)" "$seconds"
