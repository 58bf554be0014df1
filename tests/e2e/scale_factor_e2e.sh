#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Scale factors from the environment, under Xvfb, whose screen has no scale of its own. A QT_SCALE_FACTOR,
# or a factor of QT_SCREEN_SCALE_FACTORS, that is not a number from 0.25 to 32 (Qt would crash painting
# at -1, overflow placing the window at 0, grow to gigabytes at 1000) is refused with one line on
# stderr, and the window shows, drawn, at the scale it takes without it: 1000 x 700 pixels. A sane one
# is taken without a word (the window at its size, lowered to fit the screen where it is too large). Each time the window then closes with code 0.
# Usage: scale_factor_e2e.sh PROGRAM X11_CLOSE      (needs Xvfb, xdotool, xwininfo, ImageMagick)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/e2e.sh"
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
source "$(dirname "$0")/../../scripts/lib/picture.sh"
program=$1
closer=$2

require_tools Xvfb xdotool xwininfo import convert
make_work_dir
stop_on_exit app_pid xvfb_pid
show_on_failure "$work/app.log" "program output"

start_xvfb "$work" || fail "no X server"

# painted: the window's panel is drawn (light beside "Gravita' stelle"), not only mapped.
painted() {
  import -window "$window" "$work/shot.png" 2>/dev/null && [ "$(panel_level "$work/shot.png")" -gt 180 ]
}

# VARIABLE VALUE CLIENT_SIZE WHAT (refused: one line; taken: nothing said)
while read -r variable value size what; do
  case=$variable=$value
  env "$variable=$value" "$program" >"$work/app.log" 2>&1 &
  app_pid=$!
  wait_for_window "$app_pid" || fail "$case: no window"
  shown="$(window_geometry Width)x$(window_geometry Height)"
  [ "$shown" = "$size" ] || fail "$case: the window is $shown, not $size"
  if [ "$shown" = 1000x700 ]; then
    poll_until 5 painted || fail "$case: the window shows, but its panel is not drawn 5 s on"
  fi
  if [ "$what" = refused ]; then
    expected="attrazione: $variable \"$value\" ignored, as a scale factor is a number from 0.25 to 32"
    [ "$(cat "$work/app.log")" = "$expected" ] || fail "$case: not the one line: $(cat "$work/app.log")"
  else
    [ ! -s "$work/app.log" ] || fail "$case: said $(cat "$work/app.log")"
  fi
  close_program "$closer" >/dev/null
  echo "$case: $what, the window $shown, closed with code 0"
done <<'CASES'
QT_SCALE_FACTOR          -1          1000x700  refused
QT_SCALE_FACTOR          0           1000x700  refused
QT_SCALE_FACTOR          1e-9        1000x700  refused
QT_SCALE_FACTOR          0.1         1000x700  refused
QT_SCALE_FACTOR          1000        1000x700  refused
QT_SCALE_FACTOR          nan         1000x700  refused
QT_SCALE_FACTOR          inf         1000x700  refused
QT_SCALE_FACTOR          abc         1000x700  refused
QT_SCALE_FACTOR          0.25        250x175   taken
QT_SCALE_FACTOR          0.5         500x350   taken
QT_SCALE_FACTOR          2           1200x840  taken
QT_SCREEN_SCALE_FACTORS  1000        1000x700  refused
QT_SCREEN_SCALE_FACTORS  inf         1000x700  refused
QT_SCREEN_SCALE_FACTORS  0.5;1000    1000x700  refused
QT_SCREEN_SCALE_FACTORS  screen=inf  1000x700  refused
QT_SCREEN_SCALE_FACTORS  0.5         500x350   taken
CASES
