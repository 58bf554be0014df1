#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window drawn whole at scales below 1, on a bare X server: at each scale asked for (QT_SCALE_FACTOR)
# or chosen by the program to fit a small screen, every control shown lies at its place, scaled, in
# the colours of a control rather than the canvas's black; before a start (the panel open) and after one
# (the panel closed, OPZIONI and the zoom buttons shown).
# Usage: small_scale_e2e.sh PROGRAM X11_CLOSE   (ATTRAZIONE_CONTROLS: a build's controls.sh)
#        (needs Xvfb, xdotool, xwininfo, ImageMagick)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/e2e.sh"
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
source "$(dirname "$0")/../../scripts/lib/picture.sh"
program=$1
closer=$2

require_tools Xvfb xdotool xwininfo import convert
load_controls
make_work_dir
stop_on_exit app_pid xvfb_pid
show_on_failure "$work/app.log" "program output"

mkdir -p "$work/home" "$work/config"
export HOME=$work/home XDG_CONFIG_HOME=$work/config NO_AT_BRIDGE=1 LC_ALL=C.UTF-8
unset XDG_CURRENT_DESKTOP XDG_SESSION_TYPE SESSION_MANAGER

# scaled N K: N window pixels in screen pixels at K screen pixels per window pixel, rounded down.
scaled() { awk -v n="$1" -v k="$2" 'BEGIN { printf "%d", n * k }'; }
# The controls shown that are not drawn: their 5 x 5 pixels about the centre all black, the canvas's
# colour. Sets `missing`.
undrawn() {
  local k=$1 name
  shift
  missing=
  import -window "$window" "$work/shot.png" 2>/dev/null || return 0
  for name in "$@"; do
    box="5x5+$(( $(scaled "${control_x[$name]}" "$k") - 2 ))+$(( $(scaled "${control_y[$name]}" "$k") - 2 ))"
    [ "$(colour_pixels "$work/shot.png" '#000000' "$box")" -lt 25 ] || missing+=" $name"
  done
}
all_drawn() { undrawn "$@"; [ -z "$missing" ]; }

panel=(Frame1 Text1 Label1 Label4 Text2 Label2 Text3 Label3 Label7 Text4 Label5 Text5 Label6 Check1
       Check2 cmdOrbit Command1 Command2)
closed=(opz Command1 Command2)
# screen, QT_SCALE_FACTOR: the scale asked for, or 1 on a screen too small for 1000 x 700
cases=("1280x1024 0.5" "1280x1024 0.75" "1280x1024 0.9" "800x600 1" "1000x700 1")
for entry in "${cases[@]}"; do
  read -r geometry scale <<<"$entry"
  fail_label="FAIL ($geometry at $scale)"
  start_xvfb "$work" "$geometry" || fail "no X server"
  QT_SCALE_FACTOR=$scale "$program" >"$work/app.log" 2>&1 &
  app_pid=$!
  wait_for_window "$app_pid" || fail "the program's window did not show"
  width=$(window_geometry Width)
  k=$(awk -v w="$width" 'BEGIN { print w / 1000 }')
  awk -v k="$k" 'BEGIN { exit !(k < 1) }' || fail "the window is $width wide: scale $k, not below 1"
  poll_until 10 all_drawn "$k" "${panel[@]}" || fail "at scale $k, not drawn:$missing"
  echo "$geometry at $scale: scale $k, the panel's ${#panel[@]} controls drawn"
  xdotool mousemove --window "$window" "$(scaled "${control_x[cmdOrbit]}" "$k")" "$(scaled "${control_y[cmdOrbit]}" "$k")" click 1
  poll_until 10 all_drawn "$k" "${closed[@]}" || fail "after INIZIO at scale $k, not drawn:$missing"
  echo "  after INIZIO: OPZIONI and the zoom buttons drawn"
  close_program "$closer"
done
