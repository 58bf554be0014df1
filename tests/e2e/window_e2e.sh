#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program under an X server of its own: finds the window by its caption, checks its size and
# place, pans with an arrow key before any start, starts a scenario with a click, looks for the yellow
# star and the silver asteroids in a screenshot, pans with an arrow key and sees the border move,
# closes the window as a window manager would and expects the program to end with code 0. Every wait polls for what it expects, with a
# deadline; the Qt platform is xcb whatever the caller's environment says.
# Usage: window_e2e.sh PROGRAM X11_CLOSE      (needs Xvfb, xdotool, ImageMagick, xwininfo, xprop)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/e2e.sh"
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
source "$(dirname "$0")/../../scripts/lib/picture.sh"
program=$1
closer=$2

require_tools Xvfb xdotool import convert xwininfo xprop
load_controls
make_work_dir
stop_on_exit app_pid xvfb_pid
show_on_failure "$work/app.log" "program output"

start_xvfb "$work" || fail "no X server"
echo "display $DISPLAY"

"$program" >"$work/app.log" 2>&1 &
app_pid=$!

program_window "$app_pid" || fail "the program's window is not as laid out"
[ "$left,$top" = 140,162 ] || fail "window at $left,$top, not centred on the 1280 x 1024 screen"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
{ grep -q 'minimum size: 1000 by 700' <<<"$hints" && grep -q 'maximum size: 1000 by 700' <<<"$hints"; } ||
  fail "the window can be resized: $hints"
icons=$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
for side in 16 32 48; do
  grep -q "Icon ($side x $side)" <<<"$icons" || fail "no $side-pixel icon on the window: $icons"
done
echo "window $window: 1000 x 700 at $left,$top, icons $icons"

# Pixels of the client area in a screenshot of the whole screen.
shoot() { import -window root "$work/$1.png"; }
count() { colour_pixels "$work/$1.png" "$2" "1000x700+$left+$top"; }  # count SHOT COLOUR
# The x of the border's left side on the screen now, where two of three rows below the controls (420,
# 520 and 620) agree; a star or an asteroid may cover it on one. Grabs just those rows, so that it
# takes a fraction of a panning tick.
border_left() {
  import -window root -crop "1000x201+$left+$((top + 420))" +repage miff:- |
    convert miff:- \( -clone 0 -crop 1000x1+0+0 \) \( -clone 0 -crop 1000x1+0+100 \) \
            \( -clone 0 -crop 1000x1+0+200 \) -delete 0 +repage -append -depth 8 txt:- |
    sed -n 's/^\([0-9]*\),\([0-9]\):.*#8080FF.*/\2 \1/p' | sort -k2,2n | awk '!seen[$1]++ { print $2 }' |
    sort | uniq -c | sort -rn | awk '$1 >= 2 { print $2; exit }'
}

# The first picture: the border at the left edge and no star yet.
border_at_edge() { [ "$(border_left)" = 0 ]; }
poll_until 10 border_at_edge || fail "border not at the left edge before the start"
shoot before
[ "$(count before '#FFFF00')" -eq 0 ] || fail "yellow before any start"

# Before any start an arrow pans too: the universe's scale is still 0, so the border becomes a dot
# where the view now puts its corner, a hundred pixels right. The start puts the view back at 0.
xdotool key Left
dot_at_100() {
  shoot dot
  [ "$(count dot '#8080FF')" -gt 0 ] &&
    [ "$(count dot '#8080FF')" = "$(colour_pixels "$work/dot.png" '#8080FF' "4x4+$((left + 99))+$top")" ]
}
poll_until 10 dot_at_100 || fail "the left arrow before the start did not leave the border a dot at x 100"

click_control cmdOrbit  # INIZIO
started() {
  shoot started
  yellow=$(count started '#FFFF00')
  silver=$(count started '#C0C0C0')
  [ "$yellow" -ge 500 ] && [ "$silver" -ge 5000 ]
}
yellow='' silver=''
poll_until 10 started || fail "no star or too few asteroids in the picture: $yellow yellow, $silver silver pixels"
echo "after the start: $yellow yellow and $silver silver pixels"

# The left arrow moves the picture right, a hundred pixels per tick of the panning timer: held until
# the border has moved, then let go and the border left where the last tick put it.
pan_left || case $? in
  1) fail "the border did not move while the left arrow was held" ;;
  *) fail "the border kept moving after the arrow was let go" ;;
esac
echo "border's left side after the arrow: x = $moved"
[ $((moved % 100)) -eq 0 ] || fail "the border did not move by whole steps"

close_program "$closer"
