# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# shellcheck disable=SC2034 # its functions set variables for the scripts that source it
# Sourced by the scripts that run the program under an X server of their own: start_xvfb,
# wait_for_window, window_geometry, close_window. The window is known by its caption (load_controls,
# which wait_for_window calls when the script has not) and its process: a window manager's frame may
# carry the caption too (mutter 44 and later draw X11 title bars in a client of their own).
source "$(dirname "${BASH_SOURCE[0]}")/display.sh"

# qt_on_x11: Qt programs started from here on use the X server in DISPLAY at its own scale, whatever
# the caller's environment says (an inherited QT_QPA_PLATFORM=offscreen shows no window at all).
qt_on_x11() {
  export QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY "${qt_user_settings[@]}"
}

# start_xvfb WORKDIR [WIDTHxHEIGHT]: starts Xvfb on a free display (it writes the number once it
# accepts clients), exports DISPLAY and a private XDG_RUNTIME_DIR, sets up Qt for it (qt_on_x11) and
# sets xvfb_pid; stops an Xvfb this shell started before. The caller kills "$xvfb_pid" when it is done (a trap on EXIT).
start_xvfb() {
  local work=$1 geometry=${2:-1280x1024}
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -f "$work/display"
  # -noreset: by default the server resets each time its last client leaves, and refuses the clients that
  # connect meanwhile (a helper's short look, then the program at once, met it on a loaded machine).
  Xvfb -displayfd 3 -screen 0 "${geometry}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2
    return 1
  fi
  DISPLAY=":$(head -n1 "$work/display")"
  export DISPLAY
  qt_on_x11
  # Private, as Qt wants it (0700), instead of a shared /tmp/runtime-$USER.
  mkdir -p "$work/runtime"
  chmod 0700 "$work/runtime"
  export XDG_RUNTIME_DIR="$work/runtime"
}

# close_window X11_CLOSE WINDOW PID: closes the window as a window manager would (WM_DELETE_WINDOW)
# and waits up to 10 s for the program to end; sets app_status to its exit code. Returns 1 when the
# message could not be sent or the program is still running.
close_window() {
  local closer=$1 window=$2 pid=$3
  app_status=
  "$closer" "$window" || { echo "could not send WM_DELETE_WINDOW" >&2; return 1; }
  for _ in $(seq 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      set +e
      wait "$pid"
      app_status=$?
      set -e
      return 0
    fi
    sleep 0.1
  done
  echo "the program did not end after its window was closed" >&2
  return 1
}

# process_tree PID: the process and its descendants, one a line.
process_tree() {
  local child
  echo "$1"
  for child in $(pgrep -P "$1"); do
    process_tree "$child"
  done
}

# wait_for_window PID: waits up to 30 s for the window of process PID or of one it started (its
# _NET_WM_PID: wine's explorer, for one, runs the program as its child) with the program's caption to
# be shown and sets `window` to its id. Returns 1 when the program ends first or no window shows.
wait_for_window() {
  local pid=$1 process
  window=
  [ -n "${caption:-}" ] || load_controls
  for _ in $(seq 300); do
    for process in $(process_tree "$pid"); do
      # By the caption's start: the rest holds characters that a regular expression reads as its own.
      # xdotool can hang on a window that goes away while it looks (the previous program's): bounded.
      window=$(timeout 5 xdotool search --all --onlyvisible --pid "$process" --name "^${caption%% - *} " \
                 2>/dev/null | head -n1 || true)
      [ -n "$window" ] && return 0
    done
    kill -0 "$pid" 2>/dev/null || { echo "the program ended before showing its window" >&2; return 1; }
    sleep 0.1
  done
  echo "no window with the program's caption" >&2
  return 1
}

# click_control NAME [CLICK_OPTION...]: clicks the middle of the control NAME (its object name) of
# `window`, where load_controls (e2e.sh) puts it.
click_control() {
  local name=$1
  shift
  xdotool mousemove --window "$window" "${control_x[$name]}" "${control_y[$name]}" click "$@" 1
}

# window_geometry FIELD: FIELD of xwininfo's report on `window` ("Width", "Absolute upper-left X", ...).
window_geometry() { xwininfo -id "$window" | sed -n "s/^ *$1: *//p"; }

# frame_centred SCREEN_WIDTH SCREEN_HEIGHT: whether `window`, with the frame that its manager's
# _NET_FRAME_EXTENTS give, is centred on the screen, within a pixel (an odd margin cannot be split
# evenly); sets left, top, width and height (the client area's) and frame_extents.
frame_centred() {
  local ext_left ext_right ext_top ext_bottom
  read -r ext_left ext_right ext_top ext_bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')
  frame_extents="$ext_left,$ext_right,$ext_top,$ext_bottom"
  [ -n "$ext_bottom" ] || return 1
  left=$(window_geometry 'Absolute upper-left X')
  top=$(window_geometry 'Absolute upper-left Y')
  width=$(window_geometry Width)
  height=$(window_geometry Height)
  local frame_left=$((left - ext_left)) frame_top=$((top - ext_top))
  local frame_width=$((width + ext_left + ext_right)) frame_height=$((height + ext_top + ext_bottom))
  local dx=$((2 * frame_left + frame_width - $1)) dy=$((2 * frame_top + frame_height - $2))
  [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ]
}

# pan_left: holds the left arrow, the pointer over `window`'s picture, until the caller's border_left
# (the x of the border's left side, empty where it is not seen) has moved off 0, lets go, and waits
# until two looks in a row agree; sets `moved` to where it stopped. Returns 1 when it never moved, 2
# when it kept moving after the arrow was let go.
pan_left() {
  moved=
  xdotool mousemove --window "$window" 500 600
  xdotool keydown Left
  poll_until 10 border_moved || { xdotool keyup Left; return 1; }
  xdotool keyup Left
  border_last=
  poll_until 10 border_still || return 2
}
border_moved() {
  moved=$(border_left)
  [ -n "$moved" ] && [ "$moved" -gt 0 ]
}
# Two looks in a row, more than a tick apart, that agree: panning has stopped.
border_still() {
  local before=$border_last
  border_moved || return 1
  border_last=$moved
  [ "$moved" = "$before" ]
}

# program_window PID: waits for the program's window (wait_for_window) and checks its caption and its
# 1000 x 700 client area; sets window, left and top. Returns 1, having said why, otherwise.
program_window() {
  local name
  wait_for_window "$1" || { echo "the program's window did not show" >&2; return 1; }
  name=$(xdotool getwindowname "$window")
  [ "$name" = "$caption" ] || { echo "caption is '$name'" >&2; return 1; }
  left=$(window_geometry 'Absolute upper-left X')
  top=$(window_geometry 'Absolute upper-left Y')
  [ "$(window_geometry Width)x$(window_geometry Height)" = 1000x700 ] || {
    echo "window is $(window_geometry Width) x $(window_geometry Height), not 1000 x 700" >&2
    return 1
  }
}
