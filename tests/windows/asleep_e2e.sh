#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The zip's program under wine, on an X server of its own and in a private wine prefix, asleep while
# nothing moves and woken by the keyboard:
#  1. before a start, and after a start with no asteroid, none of its threads wakes over SPAN seconds
#     (their context switches, from /proc: the Windows program is a Linux process under wine);
#  2. while an arrow is held, the same count shows the pan tick's wakeups (so it can tell);
#  3. short taps of each arrow, the tick asleep before each batch, pan exactly one step each, and the
#     program is asleep again after them.
# Every wait polls for what it expects, with a deadline.
# Usage: asleep_e2e.sh ZIP   (needs Xvfb, wine, unzip, xdotool, ImageMagick, xwininfo; ATTRAZIONE_CONTROLS,
#        a build's controls.sh)   SPAN: the seconds each asleep state is measured over (default 5)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
source "$here/scripts/lib/e2e.sh"
source "$here/scripts/lib/xvfb.sh"
source "$here/scripts/lib/wine.sh"
zip=$(realpath "$1")
span=${SPAN:-5}

wine_test_setup import convert xwininfo

start_xvfb "$work" || fail "no X server"
wine_test_start
exe=$(unpack_program "$zip" "$work/fresh")
wine "$exe" >"$work/app.log" 2>&1 &
app_pid=$!
program_window "$app_pid" || fail "the program's window is not as laid out"
echo "display $DISPLAY, wine prefix $WINEPREFIX, window $window at $left,$top"
xdotool windowfocus --sync "$window"

# switches_over SECONDS: the program's context switches, all threads, over the next SECONDS.
switches_over() {
  thread_switches "$app_pid" "$work/before"
  sleep "$1"  # the span measured
  thread_switches "$app_pid" "$work/after"
  switches_between "$work/before" "$work/after"
}
# While the pointer lies over a window that asked to hear it leave (Qt asks), wine reads the pointer
# from the program's own thread on a timer of its own, where Windows tracks it without waking the
# program: the pointer rests off the window while the program is measured, as after a click elsewhere.
pointer_away() { xdotool mousemove 1 1; }
asleep_for() { [ "$(switches_over "$1")" -eq 0 ]; }
# Qt's pixmap cache, which the style fills as it draws, flushes 30 s after it was filled, once, and then
# stops its timer if nothing was left to flush: a single wakeup of that kind may fall into one span of
# the run, never twice in a row.
one_off=''
# asleep WHAT: once the program has settled (a second without a wakeup, within 20 s: a spoken line or
# the picture's description may still wait), no wakeup over SPAN seconds.
asleep() {
  pointer_away
  poll_until 20 asleep_for 1 || fail "$1: the program never slept for a second"
  local woke again
  woke=$(switches_over "$span")
  if [ "$woke" -ne 0 ]; then
    local threads
    threads=$(threads_woken "$work/before" "$work/after")
    [ -z "$one_off" ] || fail "$1: $woke context switches in $span s ($threads), after $one_off"
    again=$(switches_over "$span")
    [ "$again" -eq 0 ] ||
      fail "$1: $woke context switches in $span s ($threads), then $again in the next $span s ($(threads_woken "$work/before" "$work/after"))"
    one_off="$woke context switches once ($1)"
    echo "$1: $woke context switches once ($threads), then none in $span s"
    return 0
  fi
  echo "$1: no context switch in $span s"
}

# --- 1. before a start
asleep "before a start"

# --- 2. an arrow held: the pan tick's 20 a second, which the count must see.
xdotool keydown Left
held=$(switches_over 1)
xdotool keyup Left
[ "$held" -ge 20 ] || fail "with an arrow held the program switched only $held times in 1 s"
echo "Left held: $held context switches in 1 s"

# --- 3. a start with no asteroid: the frames stop, the border and a star stay.
click_control Text1 --repeat 3
xdotool key ctrl+a
xdotool type 0
click_control cmdOrbit

shoot() { import -window root "$work/shot.ppm"; }
# first_border LINE...: the first pixel of the border's blue (#8080FF) along each LINE (WxH+X+Y within
# the client area, one pixel wide or high), one a line, -1 where there is none.
first_border() {
  local line w h x y
  for line in "$@"; do
    IFS='x+' read -r w h x y <<<"$line"
    convert "$work/shot.ppm" -crop "${w}x${h}+$((left + x))+$((top + y))" +repage -depth 8 txt:- |
      awk -F'[,:]' -v w="$w" '/#8080FF/ { print (w > 1 ? $1 : $2); found = 1; exit } END { if (!found) print -1 }'
  done
}
# agreed: of the values on standard input, one that two share and that is not -1 (a star may cover
# one line); nothing otherwise.
agreed() { sort | uniq -c | sort -rn | awk '$1 >= 2 && $2 >= 0 { print $2; exit }'; }
# The border's left side on three rows and its top side on three columns that cross it wherever the
# taps below take it (left side at 0 to 500, top at 0 to 400).
border_left() { first_border 1000x1+0+500 1000x1+0+550 1000x1+0+600 | agreed; }
border_top() { first_border 1x700+600+0 1x700+700+0 1x700+800+0 | agreed; }
# settled: the border's place once three screenshots in a row agree; sets `at_x` and `at_y`.
settled() {
  local a b c
  shoot; a="$(border_left),$(border_top)"
  shoot; b="$(border_left),$(border_top)"
  shoot; c="$(border_left),$(border_top)"
  at_x=${c%,*} at_y=${c#*,}
  [ -n "$at_x" ] && [ -n "$at_y" ] && [ "$a" = "$b" ] && [ "$b" = "$c" ]
}
at_x='' at_y=''
poll_until 15 settled || fail "no border after the start (left side at '$at_x', top at '$at_y')"
[ "$at_x,$at_y" = 0,0 ] || fail "the border starts at $at_x,$at_y, not 0,0"
asleep "started with no asteroid"

# --- 4. taps of 30 ms, 160 ms apart: more than a tick of 50 ms (two taps within one tick are one
# press), not a whole number of ticks, so they fall at every phase of it. The first of each batch
# wakes the sleeping tick.
tap() {  # tap KEY COUNT
  local chain=() i
  for ((i = 0; i < $2; i++)); do
    chain+=(keydown --delay 0 "$1" sleep 0.03 keyup --delay 0 "$1" sleep 0.13)
  done
  xdotool "${chain[@]}"
}
reached() { settled && [ "$at_x,$at_y" = "$expected" ]; }
sent=0
for batch in Left:5:500,0 Right:5:0,0 Up:4:0,400 Down:4:0,0; do
  IFS=: read -r key taps expected <<<"$batch"
  from="$at_x,$at_y"
  tap "$key" "$taps"
  poll_until 5 reached ||
    fail "$taps taps of $key took the border from $from to $at_x,$at_y, not to $expected"
  echo "$taps taps of $key: one step each, the border from $from to $expected"
  sent=$((sent + taps))
  asleep "after the taps of $key"
done
echo "taps: $sent sent, each panned once"

xdotool mousemove --window "$window" 500 600
xdotool key alt+F4
await_exit "Alt+F4"
echo "PASS"
