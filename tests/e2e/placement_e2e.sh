#!/usr/bin/env bash
# The window on a screen smaller than itself: at a scale of 1.5 the 1000 x 700 window is 1500 x 1050
# pixels on a 1280 x 1024 screen, so instead of being centred (its top-left off the screen) it goes to
# the screen's top-left, where its title bar and its panel can be reached.
# Usage: placement_e2e.sh PROGRAM X11_CLOSE      (needs Xvfb, xdotool, xwininfo)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
program=$1
closer=$2

for tool in Xvfb xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps.sh test" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/app.log" ] && { echo "--- program output:" >&2; cat "$work/app.log" >&2; }
  exit 1
}

start_xvfb "$work" 1280x1024 || fail "no X server"
unset QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI WAYLAND_DISPLAY
QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1.5 XDG_RUNTIME_DIR=$work "$program" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_window "$app_pid" || fail "the program's window did not show"

geometry() { xwininfo -id "$window" | sed -n "s/^ *$1: *//p"; }
place="$(geometry 'Absolute upper-left X'),$(geometry 'Absolute upper-left Y')"
size="$(geometry Width) x $(geometry Height)"
echo "at a scale of 1.5 on 1280 x 1024: the window is $size at $place"
[ "$size" = "1500 x 1050" ] || fail "the window is $size, not 1500 x 1050"
[ "$place" = "0,0" ] || fail "the window is at $place, not at the screen's top-left"

close_window "$closer" "$window" "$app_pid" || fail "closing the window"
app_pid=
[ "$app_status" -eq 0 ] || fail "the program ended with code $app_status"
