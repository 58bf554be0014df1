#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Scale factors from the environment, under Xvfb, whose screen has no scale of its own. A QT_SCALE_FACTOR,
# or a factor of QT_SCREEN_SCALE_FACTORS, that is not a number from 0.25 to 32 (Qt would crash painting
# at -1, overflow placing the window at 0, grow to gigabytes at 1000) is refused with one line on
# stderr, and the window shows, drawn, at the scale it takes without it (1000 x 700 pixels); so is a
# QT_SCALE_FACTOR that times a screen's factor is not, as Qt multiplies them (32 by 32: 3 GB). A sane one
# is taken without a word (the window at its size, lowered to fit the screen where it is too large: to
# the largest twentieth that fits Xvfb's 1280 x 1024 with the frame the window manager would draw at the
# desktop's scale, 1, whatever the factors, (1280 - 16) / 1000 = 1.264). Each time the window then
# closes with code 0.
# Usage: scale_factor_e2e.sh PROGRAM X11_CLOSE      (needs Xvfb, xdotool, xwininfo, ImageMagick)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/e2e.sh"
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
source "$(dirname "$0")/../../scripts/lib/picture.sh"
source "$(dirname "$0")/../../scripts/lib/generation.sh"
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

# A sane screen factor below 1 is Qt's to take or raise to 1, as its release does: the window's size
# then differs, and what is refused does not.
raised=false
if qt_raises_screen_factors "$program"; then raised=true; fi

# SETTINGS CLIENT_SIZE RAISED_SIZE REFUSED: the settings (VARIABLE=VALUE, comma-separated), the window's
# size, its size where Qt raises screen factors below 1, and those refused (their variables,
# comma-separated, QT_SCREEN_SCALE_FACTORS first; "-" for none), each with its line.
while read -r settings size raised_size refused; do
  if $raised; then size=$raised_size; fi
  IFS=, read -r -a assignments <<<"$settings"
  env "${assignments[@]}" "$program" >"$work/app.log" 2>&1 &
  app_pid=$!
  wait_for_window "$app_pid" || fail "$settings: no window"
  shown="$(window_geometry Width)x$(window_geometry Height)"
  [ "$shown" = "$size" ] || fail "$settings: the window is $shown, not $size"
  if [ "$shown" = 1000x700 ]; then
    poll_until 5 painted || fail "$settings: the window shows, but its panel is not drawn 5 s on"
  fi
  expected=
  if [ "$refused" != - ]; then
    IFS=, read -r -a names <<<"$refused"
    for name in "${names[@]}"; do
      for assignment in "${assignments[@]}"; do
        [ "${assignment%%=*}" = "$name" ] || continue
        expected+="attrazione: $name \"${assignment#*=}\" ignored, as a scale factor (QT_SCALE_FACTOR, times each of QT_SCREEN_SCALE_FACTORS) is a number from 0.25 to 32"$'\n'
      done
    done
  fi
  [ "$(cat "$work/app.log")" = "${expected%$'\n'}" ] || fail "$settings: said $(cat "$work/app.log")"
  close_program "$closer" >/dev/null
  echo "$settings: the window $shown, ${refused/-/nothing} refused, closed with code 0"
done <<'CASES'
QT_SCALE_FACTOR=-1                                   1000x700  1000x700  QT_SCALE_FACTOR
QT_SCALE_FACTOR=0                                    1000x700  1000x700  QT_SCALE_FACTOR
QT_SCALE_FACTOR=1e-9                                 1000x700  1000x700  QT_SCALE_FACTOR
QT_SCALE_FACTOR=0.1                                  1000x700  1000x700  QT_SCALE_FACTOR
QT_SCALE_FACTOR=1000                                 1000x700  1000x700  QT_SCALE_FACTOR
QT_SCALE_FACTOR=nan                                  1000x700  1000x700  QT_SCALE_FACTOR
QT_SCALE_FACTOR=inf                                  1000x700  1000x700  QT_SCALE_FACTOR
QT_SCALE_FACTOR=abc                                  1000x700  1000x700  QT_SCALE_FACTOR
QT_SCALE_FACTOR=0.25                                 250x175   250x175   -
QT_SCALE_FACTOR=0.5                                  500x350   500x350   -
QT_SCALE_FACTOR=2                                    1250x875  1250x875  -
QT_SCALE_FACTOR=16                                   1250x875  1250x875  -
QT_SCALE_FACTOR=32                                   1250x875  1250x875  -
QT_SCREEN_SCALE_FACTORS=1000                         1000x700  1000x700  QT_SCREEN_SCALE_FACTORS
QT_SCREEN_SCALE_FACTORS=inf                          1000x700  1000x700  QT_SCREEN_SCALE_FACTORS
QT_SCREEN_SCALE_FACTORS=0.5;1000                     1000x700  1000x700  QT_SCREEN_SCALE_FACTORS
QT_SCREEN_SCALE_FACTORS=screen=inf                   1000x700  1000x700  QT_SCREEN_SCALE_FACTORS
QT_SCREEN_SCALE_FACTORS=0.5                          500x350   1000x700  -
QT_SCREEN_SCALE_FACTORS=16                           1250x875  1250x875  -
QT_SCALE_FACTOR=32,QT_SCREEN_SCALE_FACTORS=32        1250x875  1250x875  QT_SCALE_FACTOR
QT_SCALE_FACTOR=0.25,QT_SCREEN_SCALE_FACTORS=0.25    250x175   1000x700  QT_SCALE_FACTOR
QT_SCALE_FACTOR=0.5,QT_SCREEN_SCALE_FACTORS=1000     500x350   500x350   QT_SCREEN_SCALE_FACTORS
QT_SCALE_FACTOR=-1,QT_SCREEN_SCALE_FACTORS=inf       1000x700  1000x700  QT_SCREEN_SCALE_FACTORS,QT_SCALE_FACTOR
QT_SCALE_FACTOR=2,QT_SCREEN_SCALE_FACTORS=0.5        1000x700  1250x875  -
CASES
