#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window on GNOME's compositor (mutter, headless, through its Xwayland) at scale 2 on a 1920 x 1080
# monitor, where 2000 x 1400 pixels and mutter's title bar do not fit: the window, frame and all, lies
# within the screen, smaller than twice its size and in proportion, and a click on "INIZIO" closes the
# panel. At scale 2 mutter leaves X11 windows unscaled and Qt scales by Xft.dpi, which GNOME's settings
# daemon sets to 192 (set here as it would).
# Usage: gnome_fit_e2e.sh PROGRAM   (needs mutter, Xwayland, dbus-daemon, python3, setpriv, xdotool,
#        xprop, xwininfo, xdpyinfo, ImageMagick)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/e2e.sh"
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
source "$(dirname "$0")/../../scripts/lib/mutter.sh"
source "$(dirname "$0")/../../scripts/lib/generation.sh"
program=$1

gnome_test_setup

start_mutter "$work" 1920x1080 mutter 2 || fail "no compositor at scale 2"
export DISPLAY=$GNOME_DISPLAY XAUTHORITY=$GNOME_XAUTHORITY
x_screen() { xdpyinfo 2>/dev/null | sed -n 's/^ *dimensions: *\([0-9x]*\) pixels.*/\1/p'; }
screen_is() { [ "$(x_screen)" = "$1" ]; }
poll_until 10 screen_is 1920x1080 || fail "at scale 2 the X screen is $(x_screen), not the monitor's 1920x1080"
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t192\n')"

"${gnome_env[@]}" "$program" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_window "$app_pid" || fail "the program's window did not show on Xwayland"
framed() { xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = .'; }
poll_until 10 framed || fail "mutter set no frame extents"
# Placed again once framed: the frame centred, or at least still.
poll_until 5 frame_centred 1920 1080 || true
read -r ext_left ext_right ext_top ext_bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')
left=$(window_geometry 'Absolute upper-left X')
top=$(window_geometry 'Absolute upper-left Y')
width=$(window_geometry Width)
height=$(window_geometry Height)
echo "scale 2 on 1920x1080: client ${width}x$height at $left,$top, frame extents $ext_left,$ext_right,$ext_top,$ext_bottom"
if ! { [ $((left - ext_left)) -ge 0 ] && [ $((top - ext_top)) -ge 0 ] &&
       [ $((left + width + ext_right)) -le 1920 ] && [ $((top + height + ext_bottom)) -le 1080 ]; }; then
  fail "the frame leaves the screen"
fi
[ "$width" -lt 2000 ] || fail "the window is ${width}x$height, though 2000 x 1400 do not fit"
scaled() { awk -v n="$1" -v k="$2" 'BEGIN { printf "%d", n * k + 0.5 }'; }
k=$(awk -v w="$width" 'BEGIN { print w / 1000 }')
rounding=$(mutter_x11_rounding 2)
tall=$(scaled 700 "$k")
{ [ "$height" -ge "$tall" ] && [ "$height" -le $((tall + rounding)) ]; } ||
  fail "the window is ${width}x$height, not 10 by 7 (mutter rounds up by $rounding at most)"

# The mean brightness (0 to 100) of the panel's empty column, right of its fields.
panel_brightness() {
  import -window "$window" -crop "$(scaled 10 "$k")x$(scaled 180 "$k")+$(scaled 988 "$k")+$(scaled 40 "$k")" \
    +repage miff:- | convert miff:- -colorspace Gray -format '%[fx:int(100*mean)]' info:
}
open=$(panel_brightness)
xdotool mousemove --window "$window" "$(scaled "${control_x[cmdOrbit]}" "$k")" "$(scaled "${control_y[cmdOrbit]}" "$k")" click 1
panel_closed() { [ "$(panel_brightness)" -lt $((open / 2)) ]; }
poll_until 10 panel_closed || fail "a click on INIZIO did not close the panel (brightness $open, then $(panel_brightness))"
echo "scale 2 on 1920x1080: INIZIO reached, the panel closed"
signal_program TERM
