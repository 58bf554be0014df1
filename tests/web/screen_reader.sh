#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The page heard through a real screen reader: Debian's Chromium or Firefox ESR, its accessibility on,
# showing the page on an X server of the test's own, a D-Bus session and an accessibility bus of its own,
# speech-dispatcher writing every utterance to a file, and Orca switched on once the program shows. The
# keyboard alone (xdotool): Orca names the control the program has focused, follows Tab through the
# panel, says a check box toggled, a refused value's message and a start's line (the page's live
# regions), as it does for the desktop window.
# Usage: tests/web/screen_reader.sh FOLDER (the unpacked zip) [chromium (the default) | firefox]
#   E2E_KEEP=DIR keeps Orca's log (orca.log) and the utterances (spoken) in DIR.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib/e2e.sh"
source "$here/../../scripts/lib/xvfb.sh"
source "$here/../../scripts/lib/orca.sh"
source "$here/../../scripts/lib/generation.sh"
folder=$1
browser=${2:-chromium}
# Orca answers within a second here; a loaded machine takes several.
deadline=20
start_deadline=90

# The programs themselves: Debian's wrappers only add settings for desktop use.
case $browser in
  chromium) browser_program=/usr/lib/chromium/chromium ;;
  firefox) browser_program=/usr/lib/firefox-esr/firefox-esr ;;
  *) echo "unknown browser $browser" >&2; exit 1 ;;
esac
require_tools Xvfb xdotool dbus-daemon dbus-send orca speech-dispatcher /usr/libexec/at-spi-bus-launcher \
  /usr/lib/speech-dispatcher-modules/sd_generic "$browser_program" /usr/bin/python3

make_work_dir
# Orca first, before the buses it talks to go.
stop_on_exit orca_pid browser_pid server_pid speechd_pid launcher_pid bus_pid xvfb_pid
show_on_failure "$work/spoken" "what was said (language, text)"
show_on_failure "$work/browser.log" "the browser's output" 40
show_on_failure "$work/orca.out" "Orca's output"
on_failure show_orca_speech
show_orca_speech() {
  [ -s "$work/orca.log" ] || return 0
  [ -z "${E2E_KEEP:-}" ] || cp "$work/orca.log" "$work/spoken" "$E2E_KEEP/"
  echo "--- Orca's log, its speech, focus and errors:" >&2
  grep -E "SPEECH OUTPUT|FOCUS|ERROR|Traceback" "$work/orca.log" | tail -n 40 >&2
}

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
  XDG_CACHE_HOME=$work/home/.cache GSETTINGS_BACKEND=memory
mkdir -p "$HOME"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS NO_AT_BRIDGE SPEECHD_ADDRESS LANGUAGE LC_ALL LC_MESSAGES

start_xvfb "$work" 1366x768 || fail "no X server"
start_session_bus || fail "no D-Bus session"
start_a11y_bus || fail "no accessibility bus: $(cat "$work/launcher.log")"
start_speech || fail "no speech-dispatcher: $(cat "$work/speechd.out")"

/usr/bin/python3 "$here/serve.py" "$folder" >"$work/server.log" 2>&1 &
# shellcheck disable=SC2034 # stopped on exit (stop_on_exit)
server_pid=$!
poll_until 10 grep -q "^Attrazione: http" "$work/server.log" || fail "the page's server did not start"
url=$(sed -n 's/^Attrazione: \(http[^ ]*\).*/\1/p' "$work/server.log")index.html

if [ "$browser" = chromium ]; then
  # The renderer's accessibility on from the start, as a screen reader's user has it.
  browser_args=(--no-first-run --disable-background-networking --disable-component-update --disable-sync
    --disable-dev-shm-usage --disable-gpu --password-store=basic --user-data-dir="$work/profile"
    --force-renderer-accessibility "--window-position=0,0" "--window-size=1366,768" "$url")
  # Chromium refuses to run as root with its sandbox; nobody else needs it off.
  [ "$(id -u)" -ne 0 ] || browser_args+=(--no-sandbox)
else
  mkdir -p "$work/profile"
  browser_args=(--no-remote --new-instance --profile "$work/profile" "$url")
fi
# Each browser joins the accessibility bus only where the desktop says assistive technology is on:
# Chromium by ACCESSIBILITY_ENABLED, Firefox by GNOME_ACCESSIBILITY.
ACCESSIBILITY_ENABLED=1 GNOME_ACCESSIBILITY=1 MOZ_CRASHREPORTER_DISABLE=1 LANG=C.UTF-8 \
  "$browser_program" "${browser_args[@]}" >"$work/browser.log" 2>&1 &
browser_pid=$!

# The page's window, once the page has its title.
browser_window() {
  local process
  for process in $(process_tree "$browser_pid"); do
    window=$(timeout 5 xdotool search --all --onlyvisible --pid "$process" --name "^Attrazione" 2>/dev/null |
               head -n1 || true)
    [ -n "$window" ] && return 0
  done
  return 1
}
poll_until 60 browser_window || fail "no browser window with the page"
xdotool windowfocus --sync "$window"

push_button=$(role_name en "push button")
echo "Orca $(orca_generation), at-spi 2.$(atspi_generation): a button is read as \"$push_button\""
spoken_mark
start_orca LANG=C.UTF-8
wait_spoken "$start_deadline" "Screen reader on" || { orca_gone; fail "Orca did not start"; }
# Where the program has the focus: INIZIO, as on the desktop.
expect "Orca on" "INIZIO"

keys Tab
expect "Tab into the first field" "Quanti asteroidi" "300" "max 350"
# Four fields on, the box, ticked; Space unticks it, and the reader says so, as on the desktop.
for _ in 1 2 3 4; do keys Tab; done
keys Tab
expect "Tab onto the box" "Gravita' proporzianale alla massa delle stelle" "check box" "checked"
keys space
expect "the box unticked" "not checked"
keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
expect "back in the first field" "Quanti asteroidi"

# 400 asteroids refused: the message, from the page's alert region, then the field named by it.
keys End BackSpace BackSpace BackSpace 4 0 0
keys shift+Tab
expect "Shift+Tab" "INIZIO $push_button"
keys Return
expect "a refused 400" "Quanti asteroidi, inserire un numero intero da 0 a 360."

# Put right and started: the focus on OPZIONI, then what is in play.
keys End BackSpace BackSpace BackSpace 3 0 0
keys shift+Tab
expect "Shift+Tab" "INIZIO $push_button"
keys Return
expect "a start" "OPZIONI $push_button" "Avviato, 1 stella, 300 asteroidi"

if [ -n "${E2E_KEEP:-}" ]; then
  cp "$work/orca.log" "$work/spoken" "$E2E_KEEP/"
fi
# The browser first, waited for here: stopped while its buses go, it ends on a trap, which the shell
# would report.
kill -TERM "$browser_pid"
wait "$browser_pid" 2>/dev/null || true
browser_pid=
echo PASS
