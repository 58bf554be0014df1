#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program as a terminal user meets it. --help and --version print on standard output and end
# with code 0, with no display at all. With no display it can use (DISPLAY, -display or WAYLAND_DISPLAY
# naming nothing, an unknown QT_QPA_PLATFORM), it prints one line, naming what it was given, and ends
# with code 1, never an abort.
# Under an X server of its own: SIGHUP (the terminal closed), SIGTERM and SIGINT close the window and
# the program ends with code 0; a signal ignored when it starts (nohup, a shell's background job) stays
# ignored, as the kernel shows in /proc. Qt's -platform and -display take it to an X server that the
# environment does not name.
# Usage: terminal_e2e.sh PROGRAM      (needs Xvfb, xdotool)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/e2e.sh"
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
program=$1

require_tools Xvfb xdotool
make_work_dir
stop_on_exit app_pid xvfb_pid
show_on_failure "$work/app.log" "program output"

mkdir -m 0700 "$work/runtime"
# bare ARG...: the program with ARGs in an environment of its own, with no display; sets status.
bare() {
  status=0
  env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$work/runtime" "$program" "$@" >"$work/out" 2>"$work/err" ||
    status=$?
}

# --- --help and --version: the first line of what they print, and a word it must say.
while read -r option first must; do
  bare "$option"
  [ "$status" -eq 0 ] || fail "$option: exit code $status, not 0: $(cat "$work/err")"
  [ ! -s "$work/err" ] || fail "$option: wrote to standard error: $(cat "$work/err")"
  head -n1 "$work/out" | grep -qE "$first" || fail "$option: first line '$(head -n1 "$work/out")'"
  grep -qF -- "$must" "$work/out" || fail "$option: no '$must' in: $(cat "$work/out")"
  echo "$option: code 0, $(wc -l <"$work/out") lines from '$(head -n1 "$work/out")'"
done <<'CASES'
--help      ^Usage:[[:space:]]attrazione[[:space:]]\[OPTION\]\.\.\.$   -display
--version   ^attrazione[[:space:]][0-9]+\.[0-9]+\.[0-9]+$          Copyright
CASES
# A --help that is the value of Qt's option is the X server's name: no display there.
bare -display --help
{ [ "$status" -eq 1 ] && [ ! -s "$work/out" ]; } || fail "-display --help: code $status, printed $(cat "$work/out")"
echo "-display --help: code 1, $(cat "$work/err")"

# --- No display. Each case: the environment it runs in, beside an empty one.
no_display_cases=(
  "DISPLAY=:4711"                                                  # no X server there
  "QT_QPA_PLATFORM=xcb DISPLAY=:4711 WAYLAND_DISPLAY=nowhere"      # asked for X11 by name
  "QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=nowhere DISPLAY=:4711"  # no compositor on that socket
  "WAYLAND_DISPLAY=nowhere"                                        # nothing at all
  "QT_QPA_PLATFORM=bogus"                                          # no such platform plugin
)
for case in "${no_display_cases[@]}"; do
  status=0
  # shellcheck disable=SC2086 # the case's words are the environment's variables
  env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$work/runtime" $case "$program" >"$work/out" 2>"$work/err" ||
    status=$?
  [ "$status" -eq 1 ] || fail "$case: exit code $status, not 1: $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "$case: wrote to standard output: $(cat "$work/out")"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$case: not one line: $(cat "$work/err")"
  grep -q '^attrazione: no display to open the window on (.*)$' "$work/err" || fail "$case: $(cat "$work/err")"
  echo "$case: code 1, $(cat "$work/err")"
done
# -display names the X server, not DISPLAY.
status=0
env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$work/runtime" DISPLAY=:4711 "$program" -display :999 \
  >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "-display :999: exit code $status, not 1: $(cat "$work/err")"
[ "$(cat "$work/err")" = 'attrazione: no display to open the window on (QT_QPA_PLATFORM not set, -display ":999", WAYLAND_DISPLAY not set)' ] ||
  fail "-display :999: $(cat "$work/err")"
echo "-display :999: code 1, $(cat "$work/err")"

# --- Signals, with a display.
start_xvfb "$work" || fail "no X server"
# signal_bits PID FIELD: the signals of FIELD (SigIgn, SigCgt) in /proc/PID/status, by name.
signal_bits() {
  local mask
  mask=$((16#$(sed -n "s/^$2:[[:space:]]*//p" "/proc/$1/status")))
  for signal in HUP INT TERM; do
    (((mask >> ($(kill -l "$signal") - 1)) & 1)) && printf '%s ' "$signal"
  done
  echo
}
# start [IGNORED]: starts the program with every signal at its default but IGNORED (a comma-separated
# list), ignored, and waits for its window. By default: a background job of this shell has SIGINT
# ignored.
start() {
  env --default-signal ${1:+--ignore-signal="$1"} "$program" >"$work/app.log" 2>&1 &
  app_pid=$!
  wait_for_window "$app_pid" || fail "the program's window did not show"
}

for signal in HUP TERM INT; do
  start
  [ "$(signal_bits "$app_pid" SigCgt)" = "HUP INT TERM " ] ||
    fail "the program does not catch HUP, INT and TERM: caught $(signal_bits "$app_pid" SigCgt)"
  signal_program "$signal"
done

# As nohup leaves it, and a background job of a shell without job control.
start HUP,INT
[ "$(signal_bits "$app_pid" SigIgn)" = "HUP INT " ] ||
  fail "ignored at the start: HUP INT; ignored now: $(signal_bits "$app_pid" SigIgn)"
[ "$(signal_bits "$app_pid" SigCgt)" = "TERM " ] || fail "caught now: $(signal_bits "$app_pid" SigCgt)"
# The kernel drops a signal that is ignored when it is sent: this is the whole of it.
echo "HUP and INT ignored from the start stay ignored"
signal_program TERM

# Qt's options, the environment naming no display and no platform.
env --default-signal -u DISPLAY -u QT_QPA_PLATFORM "$program" -platform xcb -display "$DISPLAY" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_window "$app_pid" || fail "-platform xcb -display $DISPLAY: no window there"
echo "-platform xcb -display $DISPLAY: the window shows there"
signal_program TERM
