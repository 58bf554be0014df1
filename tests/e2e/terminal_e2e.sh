#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program as a terminal user meets it. With no display it can use (DISPLAY or WAYLAND_DISPLAY
# naming nothing, an unknown QT_QPA_PLATFORM), it prints one line and ends with code 1, never an abort.
# Under an X server of its own: SIGHUP (the terminal closed), SIGTERM and SIGINT close the window and
# the program ends with code 0; a signal ignored when it starts (nohup, a shell's background job) stays
# ignored, as the kernel shows in /proc.
# Usage: terminal_e2e.sh PROGRAM      (needs Xvfb, xdotool)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/e2e.sh"
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
program=$1

require_tools Xvfb xdotool
make_work_dir
stop_on_exit app_pid xvfb_pid
show_on_failure "$work/app.log" "program output"

# --- No display. Each case: the environment it runs in, beside an empty one.
mkdir -m 0700 "$work/runtime"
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
