#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The zip's program under wine, set up as many Windows machines are, on an X server of its own and in a
# private wine prefix, with an English system locale (code page 1252):
#  1. unpacked into folders named in Cyrillic and in Japanese, outside that code page: the panel is drawn
#     in the shipped font, pixel for pixel as from an ASCII folder (a copy without the font, which a
#     serif fallback draws, shows that the comparison can tell);
#  2. Qt's own texts in the shipped Italian: a field's context menu is the same from every folder, and
#     not the one of a copy without translations/qtbase_it.qm (Qt's English);
#  3. at 125, 150 and 200 % (LogPixels 120, 144, 192) in virtual desktops of 1366 x 768 and 1920 x 1080,
#     and at 100 % in one of 1000 x 700 (800 x 600 under wine 10): the window, frame and all, lies within the work area, as large
#     as fits up to the desktop's scale and in proportion, and a click on "INIZIO" reaches it.
# Every wait polls for what it expects, with a deadline.
# Usage: desktop_e2e.sh ZIP   (needs Xvfb, wine, unzip, xdotool, ImageMagick, xwininfo; window_place.exe
#        built beside the zip by scripts/build-windows.sh; ATTRAZIONE_CONTROLS, a build's controls.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
source "$here/scripts/lib/e2e.sh"
source "$here/scripts/lib/xvfb.sh"
source "$here/scripts/lib/wine.sh"
zip=$(realpath "$1")
window_place=$(dirname "$zip")/window_place.exe
[ -f "$window_place" ] || { echo "no $window_place: build with scripts/build-windows.sh" >&2; exit 1; }

wine_test_setup winepath import convert compare xwininfo
show_on_failure "$work/place.log" "window_place output" 20

start_xvfb "$work" 1920x1080 || fail "no X server"
# An English Windows: wine takes the system's code page from the locale it is started in, and file
# names in UTF-8 only from a locale the C library has: made here unless the system has it (the X tools
# keep the caller's).
if ! locale -a 2>/dev/null | grep -qix 'en_US.utf-*8'; then
  mkdir -p "$work/locale"
  localedef -i en_US -f UTF-8 "$work/locale/en_US.UTF-8" 2>"$work/localedef.log" ||
    fail "no English locale: $(cat "$work/localedef.log")"
  export LOCPATH=$work/locale
fi
wine() { env LC_ALL=en_US.UTF-8 wine "$@"; }
wine_test_start
drive_c=$WINEPREFIX/drive_c
# The prefix's first program that uses the display starts wine's desktop process, which can take long
# on a loaded machine: here, rather than within the first window's deadline.
timeout 120 env LC_ALL=en_US.UTF-8 wine "$window_place" "no such window" >/dev/null 2>&1 || true
echo "display $DISPLAY, wine prefix $WINEPREFIX, code page $(wine reg query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP 2>/dev/null | tr -d '\r' | awk '/ACP/ { print $3 }')"

# unpack FOLDER: the zip's folder, unpacked into FOLDER under C:\; prints its program's Unix path.
unpack() { unpack_program "$zip" "$drive_c/$1"; }

# --- 1 and 2: the folders
# "Quanti asteroidi"'s field, whose context menu is looked at.
field_x=${control_x[Text1]} field_y=${control_y[Text1]}
# look FOLDER_PROGRAM NAME: starts the program, shoots its panel (NAME-panel.png) and the context menu
# of "Quanti asteroidi"'s field (NAME-menu.png), and closes it.
look() {
  local program=$1 name=$2
  wine "$program" >"$work/app.log" 2>&1 &
  app_pid=$!
  program_window "$app_pid" || fail "$name: the program's window is not as laid out"
  panel_drawn() {
    import -window "$window" "$work/$name.png" 2>/dev/null || return 1
    convert "$work/$name.png" -crop 145x273+856+0 +repage "$work/$name-panel.png"
    # The panel's grey, not the black field beneath: it is drawn.
    [ "$(convert "$work/$name-panel.png" -colorspace Gray -format '%[fx:int(100*mean)]' info:)" -gt 50 ]
  }
  poll_until 20 panel_drawn || fail "$name: no panel"
  # The field's menu opens at the pointer, right of and below it.
  menu_shown() {
    import -window root -crop "260x240+$((left + field_x))+$((top + field_y))" +repage "$work/$name-menu.png" 2>/dev/null || return 1
    [ "$(compare -metric AE "$work/$name-menu.png" "$work/$name-before.png" null: 2>&1 || true)" != 0 ]
  }
  xdotool mousemove --window "$window" "$field_x" "$field_y"
  import -window root -crop "260x240+$((left + field_x))+$((top + field_y))" +repage "$work/$name-before.png"
  xdotool click 3
  poll_until 10 menu_shown || fail "$name: no context menu"
  # Fully drawn: two shots in a row agree.
  menu_still() {
    cp "$work/$name-menu.png" "$work/$name-menu-last.png"
    sleep 0.2
    menu_shown && [ "$(compare -metric AE "$work/$name-menu.png" "$work/$name-menu-last.png" null: 2>&1 || true)" = 0 ]
  }
  poll_until 10 menu_still || fail "$name: the context menu does not settle"
  xdotool key Escape
  xdotool mousemove --window "$window" 500 600 key alt+F4
  poll_until 10 eval "! kill -0 $app_pid 2>/dev/null" || fail "$name: the program did not end after Alt+F4"
  wait "$app_pid" || fail "$name: the program ended with code $?"
  app_pid=
}
differing() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true; }

ascii=$(unpack Attrazione)
cyrillic=$(unpack Игры)
japanese=$(unpack ゲーム)
no_font=$(unpack "Senza font")
rm -r "$(dirname "$no_font")/fonts"
no_translation=$(unpack "Senza traduzione")
rm -r "$(dirname "$no_translation")/translations"

look "$ascii" ascii
look "$no_font" no-font
look "$no_translation" no-translation
fallback=$(differing ascii-panel no-font-panel)
[ "${fallback%% *}" -gt 1000 ] 2>/dev/null ||
  fail "without its font the panel differs in only $fallback pixels: the comparison cannot tell the font"
english=$(differing ascii-menu no-translation-menu)
[ "${english%% *}" -gt 500 ] 2>/dev/null ||
  fail "without qtbase_it.qm the context menu differs in only $english pixels: Qt's Italian is not loaded"
echo "ASCII folder: the panel differs from the fallback font's in $fallback pixels, the menu from Qt's English in $english"
for entry in "Cyrillic:$cyrillic" "Japanese:$japanese"; do
  label=${entry%%:*}
  look "${entry#*:}" "$label"
  panel=$(differing ascii-panel "$label-panel")
  menu=$(differing ascii-menu "$label-menu")
  [ "$panel" = 0 ] || fail "$label folder: the panel differs from the ASCII folder's in $panel pixels"
  [ "$menu" = 0 ] || fail "$label folder: the context menu differs from the ASCII folder's in $menu pixels"
  echo "$label folder ($(basename "$(dirname "$(dirname "${entry#*:}")")")): the panel and the Italian context menu as from the ASCII folder"
done

# --- 3. the desktop's scale, in a virtual desktop of the given size
program_path=$(winepath -w "$ascii")
# placed DESKTOP: where the window lies in that virtual desktop (window_place.exe); sets the frame_*,
# client_* and work_* figures.
placed() {
  wine "$window_place" "${caption%% - *}" "$1" 2>>"$work/place.log" | tr -d '\r' >"$work/place.txt" || return 1
  read -r _ frame_left frame_top frame_right frame_bottom < <(grep '^frame' "$work/place.txt")
  read -r _ client_left client_top client_width client_height < <(grep '^client' "$work/place.txt")
  read -r _ work_left work_top work_right work_bottom < <(grep '^work' "$work/place.txt")
}
scaled() { awk -v n="$1" -v k="$2" 'BEGIN { printf "%d", n * k + 0.5 }'; }
# The mean brightness (0 to 100) of the panel's empty column, right of its fields, on the X screen.
panel_brightness() {
  import -window root -crop "$(scaled 10 "$k")x$(scaled 180 "$k")+$((desk_x + client_left + $(scaled 988 "$k")))+$((desk_y + client_top + $(scaled 40 "$k")))" \
    +repage miff:- | convert miff:- -colorspace Gray -format '%[fx:int(100*mean)]' info:
}

number=0
# The small screen at 100 %: 1000 x 700 under wine 8; wine 10 makes a virtual desktop of a standard
# display mode only (one asked for at 1000 x 700 came up 1920 x 1080, where everything fits), so there
# 800 x 600 (where, under wine 8, the test did not find the panel at its place).
small=800x600
case $(wine --version) in wine-8.*) small=1000x700 ;; esac
for entry in "120 1920x1080" "120 1366x768" "144 1366x768" "144 1920x1080" "192 1920x1080" "96 $small"; do
  read -r dpi size <<<"$entry"
  number=$((number + 1))
  desktop=scale$number
  fail_label="FAIL ($dpi dpi, $size)"
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  wine reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  wine explorer "/desktop=$desktop,$size" "$program_path" >"$work/app.log" 2>&1 &
  app_pid=$!
  # A desktop of its own for each case, whose start, after the last one's end, can take a while.
  poll_until 60 placed "$desktop" || fail "no window in the virtual desktop"
  echo "$dpi dpi in $size: client ${client_width}x$client_height at $client_left,$client_top, frame $frame_left,$frame_top to $frame_right,$frame_bottom"
  if ! { [ "$frame_left" -ge "$work_left" ] && [ "$frame_top" -ge "$work_top" ] &&
          [ "$frame_right" -le "$work_right" ] && [ "$frame_bottom" -le "$work_bottom" ]; }; then
    fail "the window leaves the work area $work_left,$work_top to $work_right,$work_bottom"
  fi
  full_width=$(scaled 1000 "$dpi/96") full_height=$(scaled 700 "$dpi/96")
  frame_width=$((frame_right - frame_left - client_width)) frame_height=$((frame_bottom - frame_top - client_height))
  if [ $((full_width + frame_width)) -le $((work_right - work_left)) ] &&
     [ $((full_height + frame_height + 40)) -le $((work_bottom - work_top)) ]; then
    [ "${client_width}x$client_height" = "${full_width}x$full_height" ] ||
      fail "the client area is ${client_width}x$client_height, not ${full_width}x$full_height, though that fits"
  else
    [ "$client_width" -lt "$full_width" ] ||
      fail "the client area is ${client_width}x$client_height, though ${full_width}x$full_height do not fit"
  fi
  k=$(awk -v w="$client_width" 'BEGIN { print w / 1000 }')
  [ "$client_height" = "$(scaled 700 "$k")" ] || fail "the client area is ${client_width}x$client_height, not 10 by 7"

  # "INIZIO" within reach: a click there closes the panel.
  desk=$(xdotool search --name "^$desktop - Wine desktop" | head -n1)
  [ -n "$desk" ] || fail "no X window for the virtual desktop"
  window=$desk
  desk_x=$(window_geometry 'Absolute upper-left X') desk_y=$(window_geometry 'Absolute upper-left Y')
  open=$(panel_brightness)
  xdotool mousemove --window "$desk" $((client_left + $(scaled "${control_x[cmdOrbit]}" "$k"))) \
    $((client_top + $(scaled "${control_y[cmdOrbit]}" "$k")))
  xdotool click 1
  panel_closed() { [ "$(panel_brightness)" -lt $((open / 2)) ]; }
  poll_until 10 panel_closed || fail "a click on INIZIO did not close the panel (brightness $open, then $(panel_brightness))"
  echo "$dpi dpi in $size: INIZIO reached, the panel closed"
  xdotool key alt+F4
  poll_until 15 eval "! kill -0 $app_pid 2>/dev/null" || fail "the program did not end after Alt+F4"
  wait "$app_pid" || true
  app_pid=
done
echo "PASS"
