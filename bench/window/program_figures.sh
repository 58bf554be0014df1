# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the window benchmarks: the program measured from outside, on X11 (cpu_ticks, settle,
# measure, stop_program, start_full_load). They use `work`, `seconds`, `app_pid` and `window`, and
# start_full_load the controls' places (load_controls).
# shellcheck disable=SC2154 # work, seconds, app_pid and window are the caller's

# The program itself, measured from outside: CPU from /proc/PID/stat, peak memory from VmHWM, PSS from
# smaps_rollup.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# settle PID: waits, up to 5 s, until start-up is over: no CPU tick used for 0.5 s.
settle() { wait_idle "$1" 5 || true; }
measure() {  # measure NAME TITLE: CPU over $seconds, then peak RSS and PSS; kept in $work/NAME
  local before after hz
  hz=$(getconf CLK_TCK)
  before=$(cpu_ticks "$app_pid")
  sleep "$seconds"  # the span measured
  after=$(cpu_ticks "$app_pid")
  awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.2f%%", 100 * t / hz / s }' >"$work/$1"
  echo " / $(awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$app_pid/status")" \
       "/ $(awk '/^Pss:/ { printf "%.1f MB", $2 / 1024 }' "/proc/$app_pid/smaps_rollup")" >>"$work/$1"
  echo "$2: CPU / peak RSS / PSS $(tr -d '\n' <"$work/$1")"
}
stop_program() {
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=
}
# start_full_load: types 360 asteroids (Text1) and 35 stars (Text3) into the program's window and
# clicks INIZIO (load_controls first), then waits until stars show on the screen. The X server hands
# the events to the program in order: no pause is needed between them.
start_full_load() {
  local started=0
  xdotool mousemove --window "$window" "${control_x[Text1]}" "${control_y[Text1]}" click 1 key ctrl+a type 360
  xdotool mousemove --window "$window" "${control_x[Text3]}" "${control_y[Text3]}" click 1 key ctrl+a type 35
  click_control cmdOrbit
  for _ in $(seq 50); do
    import -window root "$work/started.png"
    started=$(convert "$work/started.png" -fill black +opaque '#FFFF00' -fill white -opaque '#FFFF00' \
                -colorspace gray -format '%[fx:round(mean*w*h)]' info:)
    [ "$started" -gt 0 ] && break
    sleep 0.1
  done
  echo "(started: $started yellow pixels on the screen)"
}
