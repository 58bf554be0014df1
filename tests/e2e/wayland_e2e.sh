#!/usr/bin/env bash
# The real program natively on Wayland, under a weston of its own (headless, no input devices): looks
# in a screenshot for the title bar, the panel, the border and the black field at 1000 x 700, with no
# warning printed; ends the program with SIGTERM and with SIGINT and expects code 0 each time. Then runs
# the window driven from inside the process (WINDOW_DRIVE): frames while shown, minimised and hidden,
# and the left arrow as weston would deliver it to the focused window.
# Usage: wayland_e2e.sh PROGRAM WINDOW_DRIVE      (needs weston, weston-screenshooter, ImageMagick)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/weston.sh"
program=$1
driver=$2

for tool in weston weston-screenshooter convert; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps.sh test" >&2; exit 1; }
done

work=$(mktemp -d)
weston_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null || true
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/app.log" ] && { echo "--- program output:" >&2; cat "$work/app.log" >&2; }
  exit 1
}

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
  "${wayland_env[@]}" "$program" >"$work/app.log" 2>&1 &
  app_pid=$!
  wait_for_client_area "$app_pid" "$work/shot.png" ||
    fail "no 1000 x 700 client area in the screenshot (border's extent: $client_box)"
  left=$client_left
  top=$client_top
}

# stop_program SIGNAL: sends it and waits up to 10 s for the program to end with code 0.
stop_program() {
  kill -"$1" "$app_pid"
  for _ in $(seq 200); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$app_pid" 2>/dev/null && fail "the program is still running 10 s after SIG$1"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" -eq 0 ] || fail "the program ended with code $status on SIG$1"
  echo "SIG$1: exit code 0"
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
stop_program TERM

start_program
stop_program INT

echo "-- driven from inside"
"${wayland_env[@]}" "$driver" 3 >"$work/app.log" 2>&1 || fail "the driven window failed its checks"
cat "$work/app.log"
