#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What ships for Windows, under wine on an X server of its own, in a private wine prefix:
#  1. the installer, silently (/S): the program, its Start menu entry and its installed-programs entry;
#  2. the installed program, which the Start menu entry points at, with its version resource: a
#     1000 x 700 window with its caption, a title and a close button only, and the options panel; a rejected option's message beside the panel and no start; a start (the
#     picture moves); an arrow pans; "Zoom -" halves the picture; Alt+F4 closes it with exit code 0;
#  3. the uninstaller, silently: the folder, the entry and the shortcut gone;
#  4. the zip unpacked into a fresh folder: its program starts and closes the same way;
#  5. given the Linux program too: the options panel of both, in Qt's Fusion style, pixel by pixel (the
#     same font, spaced the same, so every label breaks where it does on Linux).
# Every wait polls for what it expects, with a deadline.
# Usage: e2e.sh SETUP_EXE ZIP [LINUX_PROGRAM]   (needs Xvfb, wine, unzip, xdotool, ImageMagick, xwininfo)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
source "$here/scripts/lib/e2e.sh"
source "$here/scripts/lib/xvfb.sh"
source "$here/scripts/lib/picture.sh"
source "$here/scripts/lib/wine.sh"
setup=$(realpath "$1")
zip=$(realpath "$2")
linux_program=${3:+$(realpath "$3")}
# Built beside the packages (tests/windows/window_style.cpp): what the title bar offers.
window_style=$(dirname "$setup")/window_style.exe
[ -f "$window_style" ] || { echo "no $window_style: build with scripts/build-windows.sh" >&2; exit 1; }

wine_test_setup import convert compare xwininfo strings python3

start_xvfb "$work" || fail "no X server"
# Wine hands no QT_ variable of this environment to Windows programs, so the program picks its own
# platform and options as it does on Windows.
wine_test_start
drive_c=$WINEPREFIX/drive_c
echo "display $DISPLAY, wine prefix $WINEPREFIX"

# Runs a wine command in the background and waits up to SECONDS for it to end; sets `status`.
wine_wait() {
  local seconds=$1
  shift
  wine "$@" >>"$work/wine.log" 2>&1 &
  local pid=$!
  poll_until "$seconds" eval "! kill -0 $pid 2>/dev/null" || { kill "$pid"; return 1; }
  set +e
  wait "$pid"
  status=$?
  set -e
}
show_on_failure "$work/wine.log" "wine output" 40
# listing FOLDER: what FOLDER holds, on one line (or why not), for a failure's message.
listing() { find "$1" -mindepth 1 -maxdepth 1 -printf '%f ' 2>&1 || true; }
# The installed programs entry's values; nothing when there is none (reg says so on standard output).
reg_entry() {
  local out
  out=$(wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Attrazione' 2>/dev/null) || return 0
  tr -d '\r' <<<"$out"
}

# --- 1. the installer
wine_wait 120 "$setup" /S || fail "the installer did not end within 120 s"
[ "$status" = 0 ] || fail "the installer ended with code $status"
installed="$drive_c/Program Files/Attrazione"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Attrazione.lnk"
for f in attrazione.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll fonts/DejaVuSans.ttf \
         translations/qtbase_it.qm LICENSE.txt Uninstall.exe; do
  [ -f "$installed/$f" ] || fail "not installed: $f ($(listing "$installed"))"
done
[ -f "$shortcut" ] || fail "no Start menu entry"
grep -aq 'C:\\Program Files\\Attrazione\\attrazione.exe' "$shortcut" ||
  fail "the Start menu entry does not point at the installed program"
entry=$(reg_entry)
for value in 'DisplayName *REG_SZ *Attrazione$' 'DisplayIcon .*attrazione.exe' 'UninstallString .*Uninstall.exe' \
             'QuietUninstallString .*/S$'; do
  grep -q "$value" <<<"$entry" || fail "installed programs entry lacks $value: $entry"
done
# The resources Explorer shows: an icon group and a version (types 14 and 16 at the top of the PE
# file's resource tree), and the version's texts.
types=$(python3 "$here/tests/windows/pe_resource_types.py" "$installed/attrazione.exe")
for type in 14 16; do
  grep -qw "$type" <<<"$types" || fail "the program has no resource of type $type (it has: $types)"
done
resource=$(strings -el "$installed/attrazione.exe")
for value in Attrazione 'Attrazione: a toy of Newtonian attraction in two dimensions' '[0-9]*\.[0-9]*\.[0-9]*'; do
  grep -qx "$value" <<<"$resource" || fail "the program's version resource lacks '$value'"
done
echo "installed: $(du -sh "$installed" | cut -f1) in C:\\Program Files\\Attrazione, Start menu entry, $(grep -c REG_ <<<"$entry") values in the installed programs entry"

# --- 2. the installed program, as the Start menu starts it
# Pixels of one colour in the client area (or a box of it) in a screenshot of the whole screen.
shoot() { import -window root "$work/$1.png"; }
count() { # count SHOT COLOUR [WxH+X+Y within the client area]
  local box=${3:-1000x700+0+0} w h x y
  IFS='x+' read -r w h x y <<<"$box"
  colour_pixels "$work/$1.png" "$2" "${w}x${h}+$((left + x))+$((top + y))"
}
# The x of the border's left side (#8080FF), from one row of the client area (600 unless given).
border_left() {
  import -window root -crop "1000x1+$left+$((top + ${1:-600}))" +repage -depth 8 txt:- |
    sed -n 's/^\([0-9]*\),0:.*#8080FF.*/\1/p' | head -n1
}
border_at_edge() { [ "$(border_left)" = 0 ]; }

# drive LABEL: the window of the program in app_pid, through everything a user does with it.
drive() {
  local label=$1
  program_window "$app_pid" || fail "$label: the program's window is not as laid out"
  # A title and a close button (the system menu's), no minimise, maximise or resizing border.
  styles=$(wine "$window_style" "${caption%% - *}" 2>/dev/null | tr -d '\r' | tr '\n' ' ')
  [ "$styles" = "title system-menu " ] ||
    fail "$label: the title bar offers '$styles', not a title and a close button only"

  # The panel: its frame at 856,0, 145 x 273, in the window's background grey, over a black picture.
  panel_shown() {
    shoot "$label-panel"
    panel=$(count "$label-panel" '#000000' 145x273+856+0)
    canvas=$(count "$label-panel" '#000000' 800x700+0+0)
    [ "$panel" -lt 4000 ] && [ "$canvas" -ge 500000 ]
  }
  panel='' canvas=''
  poll_until 20 panel_shown || fail "$label: no panel: $panel black pixels in it, $canvas in the picture"
  poll_until 10 border_at_edge || fail "$label: the border is not at the left edge"
  echo "$label: window $window, 1000 x 700 at $left,$top, title bar: ${styles% }; the panel shown"

  # Keys go where the X input focus is, as a window manager would set it on a click.
  xdotool windowfocus --sync "$window"
  # A rejected option: 999 asteroids, in "Quanti asteroidi".
  asteroids() {
    click_control Text1 --repeat 3
    xdotool key ctrl+a
    xdotool type "$1"
  }
  asteroids 999
  click_control cmdOrbit  # INIZIO
  # The message: a box left of the panel, level with the field (x 608 to 848), in the window's grey.
  message_shown() {
    shoot "$label-rejected"
    message=$(count "$label-rejected" '#000000' 240x30+608+24)
    [ "$message" -lt 3000 ]
  }
  message=
  poll_until 10 message_shown || fail "$label: no message beside the panel ($message black pixels where it goes)"
  [ "$(count "$label-rejected" '#FFFF00')" -eq 0 ] || fail "$label: a scenario started with 999 asteroids"
  echo "$label: the rejected option's message shown, nothing started"
  asteroids 300

  # A start, and the picture moves: two screenshots a while apart differ.
  click_control cmdOrbit
  started() {
    shoot "$label-started"
    yellow=$(count "$label-started" '#FFFF00')
    silver=$(count "$label-started" '#C0C0C0')
    [ "$yellow" -ge 500 ] && [ "$silver" -ge 3000 ]
  }
  yellow='' silver=''
  poll_until 15 started || fail "$label: no star or too few asteroids: $yellow yellow, $silver silver pixels"
  moving() {
    shoot "$label-later"
    changed=$(compare -metric AE "$work/$label-started.png" "$work/$label-later.png" null: 2>&1 || true)
    [ "${changed%% *}" -gt 200 ] 2>/dev/null
  }
  changed=
  poll_until 10 moving || fail "$label: the picture does not move ($changed pixels changed)"
  echo "$label: started, $yellow yellow and $silver silver pixels; the picture moves ($changed pixels)"

  # The left arrow pans (GetAsyncKeyState): the picture, border and all, moves right by whole steps.
  pan_left || case $? in
    1) fail "$label: the border did not move while Left was held" ;;
    *) fail "$label: the border kept moving after Left was let go" ;;
  esac
  [ $((moved % 100)) -eq 0 ] || fail "$label: the border moved to $moved, not by whole steps"
  echo "$label: Left panned the border to x = $moved"

  # "Zoom -" halves the picture from the client area's top-left corner: the border's left side goes
  # from x to x / 2, seen on a row that the halved border still crosses.
  click_control Command1
  halved() {
    narrow=$(border_left 100)
    [ "$narrow" = $((moved / 2)) ]
  }
  narrow=
  poll_until 10 halved || fail "$label: after Zoom - the border's left side is at x = $narrow, not $((moved / 2))"
  echo "$label: Zoom - took the border's left side from x = $moved to $narrow"

  # Alt+F4, as a Windows user closes a window.
  xdotool mousemove --window "$window" 500 600
  xdotool key alt+F4
  await_exit "Alt+F4 ($label)"
  echo "$label: closed with Alt+F4, exit code 0"
}

# Directly rather than through the shortcut (checked above), whose start does not wait for the program
# and so cannot give its exit code.
wine "C:\\Program Files\\Attrazione\\attrazione.exe" >"$work/app.log" 2>&1 &
app_pid=$!
drive installed

# --- 3. the uninstaller, silently: it copies itself to a temporary folder and returns at once, so
# wait for what it removes.
wine_wait 60 "C:\\Program Files\\Attrazione\\Uninstall.exe" /S || fail "the uninstaller did not end"
removed() { [ ! -e "$installed" ] && [ ! -e "$shortcut" ] && [ -z "$(reg_entry)" ]; }
poll_until 60 removed || fail "not uninstalled: $(listing "$installed") $(reg_entry)"
echo "uninstalled: the folder, the Start menu entry and the installed programs entry are gone"

# --- 4. the zip, unpacked into a fresh folder
exe=$(unpack_program "$zip" "$work/fresh")
wine "$exe" >"$work/app.log" 2>&1 &
app_pid=$!
drive zip

# --- 5. the panel against Linux's
if [ -n "$linux_program" ]; then
  # panel_of NAME: the panel's box, once shown, from a shot of the window alone.
  shot_name=
  window_panel_shown() {
    import -window "$window" "$work/$shot_name.png" 2>/dev/null || return 1
    convert "$work/$shot_name.png" -crop 145x273+856+0 +repage "$work/$shot_name-panel.png"
    [ "$(left=0 top=0 count "$shot_name" '#000000' 145x273+856+0)" -lt 4000 ]
  }
  panel_of() {
    shot_name=$1
    wait_for_window "$app_pid" || fail "$1: no window"
    poll_until 20 window_panel_shown || fail "$1: no panel"
  }
  "$linux_program" -style fusion >"$work/app.log" 2>&1 &
  app_pid=$!
  panel_of linux
  kill "$app_pid"
  wait "$app_pid" || true
  wine "$exe" -style fusion >"$work/app.log" 2>&1 &
  app_pid=$!
  panel_of windows
  # Palettes differ by a shade of grey (Windows' own): a small fuzz lets those pass, not a glyph.
  differing=$(compare -fuzz 4% -metric AE "$work/linux-panel.png" "$work/windows-panel.png" null: 2>&1 || true)
  # Typed through the X server (XTEST): an event sent to wine 10's window itself fails (BadWindow).
  xdotool mousemove --window "$window" 500 600 key alt+F4
  poll_until 10 eval "! kill -0 $app_pid 2>/dev/null" || fail "the program did not end after Alt+F4"
  app_pid=
  [ "${differing%% *}" -le 400 ] 2>/dev/null ||
    fail "the panel differs from Linux's in $differing of 39585 pixels"
  echo "panel: $differing of 39585 pixels differ from Linux's (Fusion style on both)"
fi
echo "PASS"
