#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The zip's program under wine on an X server of its own, in a private wine prefix, read through
# Windows' UI Automation as a screen reader reads it (tests/windows/uia_check.cpp, built beside the
# zip): every control's Italian name, control type, enabled and focusable state; the tab order as the
# focus-changed events tell it; the start's spoken line. UI Automation under wine cannot press a button
# or move the focus itself, so the client asks for keys ("press KEY") and this script presses them on
# the window with xdotool. Needs wine 10 (wine 8 has no UI Automation). Every wait polls, with a deadline.
# Usage: uia_e2e.sh ZIP   (needs Xvfb, wine, unzip, xdotool, xwininfo; ATTRAZIONE_CONTROLS, a build's
#        controls.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
source "$here/scripts/lib/e2e.sh"
source "$here/scripts/lib/xvfb.sh"
source "$here/scripts/lib/wine.sh"
zip=$(realpath "$1")
client=$(dirname "$zip")/uia_check.exe
[ -f "$client" ] || { echo "no $client: build with scripts/build-windows.sh" >&2; exit 1; }

wine_test_setup xwininfo
stop_on_exit client_pid
show_on_failure "$work/client.log" "UI Automation client's output"

start_xvfb "$work" || fail "no X server"
wine_test_start

# The client beside the program, so that both load the DLLs that ship.
exe=$(unpack_program "$zip" "$work/unpacked")
cp "$client" "$(dirname "$exe")/"
wine "$exe" >"$work/app.log" 2>&1 &
app_pid=$!
program_window "$app_pid" || fail "the program's window is not as laid out"
xdotool windowfocus --sync "$window"

# There before the first look at it, which may come before the background shell opens it.
: >"$work/client.log"
wine "$(dirname "$exe")/uia_check.exe" >"$work/client.log" 2>&1 &
client_pid=$!
# asked N: the client has asked for its Nth key, or has ended.
asked() { [ "$(grep -c '^press ' "$work/client.log" || true)" -ge "$1" ] || process_ended "$client_pid"; }
pressed=0
while :; do
  poll_until 60 asked $((pressed + 1)) || fail "the client neither asked for a key nor ended within 60 s"
  key=$(tr -d '\r' <"$work/client.log" | sed -n 's/^press //p' | sed -n "$((pressed + 1))p")
  [ -n "$key" ] || break
  xdotool key --clearmodifiers "$key"
  pressed=$((pressed + 1))
done
status=0
wait "$client_pid" || status=$?
client_pid=
tr -d '\r' <"$work/client.log" | grep -v '^press '
[ "$status" = 0 ] || fail "the client ended with code $status"
xdotool mousemove --window "$window" 500 600 key alt+F4
await_exit "Alt+F4"
echo "PASS"
