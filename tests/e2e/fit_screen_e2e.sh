#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window on screens and scales where 1000 x 700 of its pixels do not fit, under a real window
# manager (openbox, for a real title bar): on each, the window, frame and all, lies within the screen,
# centred, as large as fits up to the desktop's scale, and "INIZIO" is where the mouse finds it. Where it fits,
# it keeps the desktop's scale exactly.
# Usage: fit_screen_e2e.sh PROGRAM X11_CLOSE   (ATTRAZIONE_CONTROLS: a build's controls.sh)
#        (needs Xvfb, openbox, xdotool, xwininfo, xprop, ImageMagick)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/e2e.sh"
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
program=$1
closer=$2

require_tools Xvfb openbox xdotool xwininfo xprop import convert
load_controls
make_work_dir
stop_on_exit app_pid wm_pid xvfb_pid
show_on_failure "$work/app.log" "program output"
show_on_failure "$work/wm.log" "openbox output" 20

mkdir -p "$work/home" "$work/config"
export HOME=$work/home XDG_CONFIG_HOME=$work/config NO_AT_BRIDGE=1 LC_ALL=C.UTF-8
unset XDG_CURRENT_DESKTOP XDG_SESSION_TYPE SESSION_MANAGER

# Each look bounded: a server that stops answering must not outlast the deadline.
manager_ready() {
  local check
  kill -0 "$wm_pid" 2>/dev/null || return 1
  check=$(timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
  [ -n "$check" ] && timeout 5 xprop -id "$check" _NET_WM_NAME >/dev/null 2>&1
}
# Ready, or ended.
manager_settled() { ! kill -0 "$wm_pid" 2>/dev/null || manager_ready; }
framed() { timeout 5 xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = .'; }
# The mean brightness (0 to 100) of the panel's empty column, right of its fields, in window pixels.
panel_brightness() {
  local k=$1
  import -window root -crop "$(scaled 10 "$k")x$(scaled 180 "$k")+$((left + $(scaled 988 "$k")))+$((top + $(scaled 40 "$k")))" \
    +repage miff:- | convert miff:- -colorspace Gray -format '%[fx:int(100*mean)]' info:
}
# scaled N K: N window pixels in screen pixels at K screen pixels per window pixel, to the nearest.
scaled() { awk -v n="$1" -v k="$2" 'BEGIN { printf "%d", n * k + 0.5 }'; }

# screen, the desktop's scale (QT_SCALE_FACTOR, as Xft.dpi would give it)
cases=("1920x1080 1" "1920x1080 1.25" "1366x768 1.25" "1366x768 1.5" "1366x768 2" "1280x1024 1.5"
       "1920x1080 1.5" "1920x1080 2" "1000x700 1")
for entry in "${cases[@]}"; do
  read -r geometry scale <<<"$entry"
  screen_width=${geometry%x*} screen_height=${geometry#*x}
  fail_label="FAIL ($geometry at $scale)"
  start_xvfb "$work" "$geometry" || fail "no X server"
  # An X server resets whenever its last client leaves, and a client that comes just then is refused:
  # openbox, refused so, is started again, up to three times.
  for _ in 1 2 3; do
    openbox --sm-disable >"$work/wm.log" 2>&1 &
    wm_pid=$!
    poll_until 20 manager_settled || fail "openbox did not start"
    manager_ready && break
    grep -q 'Failed to open the display' "$work/wm.log" || fail "openbox ended at its start"
    wait "$wm_pid" 2>/dev/null || true
    wm_pid=
  done
  [ -n "$wm_pid" ] || fail "openbox could not open the display $DISPLAY three times"

  QT_SCALE_FACTOR=$scale "$program" >"$work/app.log" 2>&1 &
  app_pid=$!
  wait_for_window "$app_pid" || fail "the program's window did not show"
  poll_until 10 framed || fail "openbox set no frame extents"
  # Placed again once framed: wait until it is centred, frame and all (checked below).
  poll_until 10 frame_centred "$screen_width" "$screen_height" || true
  read -r ext_left ext_right ext_top ext_bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')
  left=$(window_geometry 'Absolute upper-left X')
  top=$(window_geometry 'Absolute upper-left Y')
  width=$(window_geometry Width)
  height=$(window_geometry Height)
  frame="$((width + ext_left + ext_right))x$((height + ext_top + ext_bottom))+$((left - ext_left))+$((top - ext_top))"
  echo "$geometry at $scale: client ${width}x$height at $left,$top, frame $frame"

  if ! { [ $((left - ext_left)) -ge 0 ] && [ $((top - ext_top)) -ge 0 ] &&
          [ $((left + width + ext_right)) -le "$screen_width" ] &&
          [ $((top + height + ext_bottom)) -le "$screen_height" ]; }; then
    fail "the frame $frame leaves the screen"
  fi
  # Centred within the few pixels that centring in the window's own, larger pixels may miss by.
  dx=$((2 * (left - ext_left) + width + ext_left + ext_right - screen_width))
  dy=$((2 * (top - ext_top) + height + ext_top + ext_bottom - screen_height))
  if [ "${dx#-}" -gt 4 ] || [ "${dy#-}" -gt 4 ]; then fail "the frame $frame is not centred on the screen"; fi
  full_width=$(scaled 1000 "$scale") full_height=$(scaled 700 "$scale")
  if [ $((full_width + ext_left + ext_right)) -le "$screen_width" ] &&
     [ $((full_height + ext_top + ext_bottom + 40)) -le "$screen_height" ]; then
    # Room to spare even for a taller title bar: the desktop's scale.
    [ "${width}x$height" = "${full_width}x$full_height" ] ||
      fail "the window is ${width}x$height, not ${full_width}x$full_height, though that fits"
  else
    [ "$width" -lt "$full_width" ] || fail "the window is ${width}x$height, though ${full_width}x$full_height do not fit"
  fi
  # The same window in proportion: 1000 x 700 of its pixels.
  k=$(awk -v w="$width" 'BEGIN { print w / 1000 }')
  [ "$height" = "$(scaled 700 "$k")" ] || fail "the window is ${width}x$height, not 10 by 7"

  # "INIZIO" where the mouse finds it: a click there closes the panel, whose grey gives way to the field.
  open=$(panel_brightness "$k")
  xdotool mousemove --window "$window" "$(scaled "${control_x[cmdOrbit]}" "$k")" "$(scaled "${control_y[cmdOrbit]}" "$k")" click 1
  panel_closed() { [ "$(panel_brightness "$k")" -lt $((open / 2)) ]; }
  poll_until 10 panel_closed || fail "a click on INIZIO did not close the panel (brightness $open, then $(panel_brightness "$k"))"
  close_program "$closer"
  kill "$wm_pid" 2>/dev/null || true
  wait "$wm_pid" 2>/dev/null || true
  wm_pid=
done
