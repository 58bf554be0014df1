#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the README's two pictures: the program under an X server of its own, 12 stars and 360 asteroids
# typed into the options panel, "INIZIO" clicked, "OPZIONI" clicked to open the panel again, and the
# window alone captured a moment after the stars show (docs/screenshot.png); then 99 stars typed and
# "INIZIO" clicked again, and the window captured with the refusal's message beside the panel
# (docs/screenshot-refused.png). Last the window is closed as a window manager would and the program's
# exit code checked. The program always runs on the X11 platform at scale 1, whatever the environment
# says.
# Usage: scripts/screenshot.sh [PROGRAM [X11_CLOSE]]
#   Without PROGRAM, or without X11_CLOSE (tests/e2e's closer), or without ATTRAZIONE_CONTROLS (a
#   build's controls.sh: where the controls are), builds what is missing with the release preset. JOBS sets the build's parallel jobs (default: all cores); WAIT how long the scenario runs
#   from the moment its stars show to the capture, in seconds (default 0.4: the stars have begun to
#   clear their surroundings; after two seconds they have captured most asteroids and the rest have
#   flown off, too few for a picture).
#   Needs Xvfb, xdotool, ImageMagick: scripts/install-deps.sh test.
set -euo pipefail
source "$(dirname "$0")/lib/e2e.sh"
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/picture.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-}
closer=${2:-}
wait_seconds=${WAIT:-0.4}
out="$root/docs/screenshot.png"
out_refused="$root/docs/screenshot-refused.png"

require_tools Xvfb xdotool import convert identify

targets=()
[ -n "$program" ] || targets+=(attrazione)
[ -n "$closer" ] || targets+=(x11_close)
if [ -z "${ATTRAZIONE_CONTROLS:-}" ]; then
  targets+=(controls_sh)
  export ATTRAZIONE_CONTROLS=$root/build/release/controls.sh
fi
if [ ${#targets[@]} -gt 0 ]; then
  # The closer is built with the tests.
  (cd "$root" && cmake --preset release -DATTRAZIONE_BUILD_TESTS=ON >/dev/null &&
    cmake --build --preset release -j"${JOBS:-$(nproc)}" --target "${targets[@]}")
  [ -n "$program" ] || program="$root/build/release/app/attrazione"
  [ -n "$closer" ] || closer="$root/build/release/tests/e2e/x11_close"
fi

load_controls
make_work_dir
stop_on_exit app_pid xvfb_pid
fail_label=screenshot
show_on_failure "$work/app.log" "program output"

start_xvfb "$work" || fail "no X server"

"$program" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_window "$app_pid" || fail "the program's window did not show"

# Replaces the text of the field NAME. The X server hands the program the click before the keys, so the
# keys go to the field the click focused.
type_into() {  # type_into NAME TEXT
  click_control "$1"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 30 "$2"
}
type_into Text1 360  # "Quanti asteroidi"
type_into Text3 12   # "N° stelle"
# INIZIO; then the pointer goes off the controls.
bright() {  # bright IMAGE WxH+X+Y: whether that part of it is mostly light (a widget, not the black sky)
  [ "$(convert "$1" -alpha off -crop "$2" -colorspace gray -format '%[fx:mean > 0.6]' info:)" = 1 ]
}
stars_shown() {
  import -window "$window" "$work/shot.png"
  [ "$(colour_pixels "$work/shot.png" '#FFFF00')" -ge 5000 ]
}
click_control cmdOrbit
xdotool mousemove --window "$window" 500 690
poll_until 10 stars_shown || fail "no stars within 10 s of the start: was the start refused?"
# OPZIONI: the panel opens again over the running scenario.
click_control opz
xdotool mousemove --window "$window" 500 690
# Not a wait for anything: how long the scenario has run in the picture.
sleep "$wait_seconds"

import -window "$window" "$work/shot.png"
size=$(identify -format '%wx%h' "$work/shot.png")
[ "$size" = 1000x700 ] || fail "captured $size, not the 1000 x 700 window"
# Twelve stars and a good part of the asteroids: the start went ahead, and soon enough.
yellow=$(colour_pixels "$work/shot.png" '#FFFF00')
silver=$(colour_pixels "$work/shot.png" '#C0C0C0')
echo "captured: $yellow yellow and $silver silver pixels"
[ "$yellow" -ge 5000 ] || fail "too few stars in the picture: was the start refused?"
[ "$silver" -ge 2000 ] || fail "too few asteroids in the picture"
# The panel "Opzioni" (856,0, 145 x 273) is open again.
bright "$work/shot.png" 120x60+868+180 || fail "the options panel is not open in the picture"

# 99 stars, more than the 35 the program has: the start is refused, and its message shows beside the
# panel, 240 wide, level with the field and 8 to the panel's left.
type_into Text3 99
click_control cmdOrbit
xdotool mousemove --window "$window" 500 690
message_shown() {
  import -window "$window" "$work/refused.png"
  bright "$work/refused.png" 200x8+628+92
}
poll_until 10 message_shown || fail "no message beside the panel within 10 s of the refused start"

# Few colours beyond the antialiased edges: a palette keeps the file small; no date or other chunks.
for name in shot refused; do
  convert "$work/$name.png" -alpha off -colors 64 -strip -define png:compression-level=9 \
    "PNG8:$work/$name-final.png"
done

close_program "$closer"
mkdir -p "$(dirname "$out")"
mv "$work/shot-final.png" "$out"
mv "$work/refused-final.png" "$out_refused"
echo "wrote $out ($(stat -c %s "$out") bytes) and $out_refused ($(stat -c %s "$out_refused") bytes)"
