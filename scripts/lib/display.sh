# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# shellcheck disable=SC2034 # its functions set variables for the scripts that source it
# Sourced by the display server helpers (xvfb.sh, weston.sh, sway.sh, mutter.sh, kwin.sh) and e2e.sh:
# the Qt settings that a program under test must not inherit from the caller, the wait for a server's
# socket, poll_until, and load_controls: the program's caption and its controls' places.

# What a user may have set that changes how Qt scales, draws or decorates a window. Every helper clears
# all of them, so a test sees the same window whatever shell it was started from; the platform itself
# (QT_QPA_PLATFORM) each helper sets.
qt_user_settings=(QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR
                  QT_ENABLE_HIGHDPI_SCALING QT_SCALE_FACTOR_ROUNDING_POLICY QT_FONT_DPI QT_USE_PHYSICAL_DPI
                  QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE
                  QT_WAYLAND_DISABLE_WINDOWDECORATION QT_WAYLAND_CLIENT_BUFFER_INTEGRATION
                  QT_WAYLAND_DECORATION QT_WAYLAND_SHELL_INTEGRATION)
# The same as `env` arguments: env "${qt_user_settings_unset[@]}" COMMAND...
qt_user_settings_unset=()
for setting in "${qt_user_settings[@]}"; do
  qt_user_settings_unset+=(-u "$setting")
done
unset setting

# wait_for_socket PID DIR PATTERN: waits up to 10 s for a socket in DIR whose name matches the glob
# PATTERN (the first in sorted order) and sets `socket` to its name. Returns 1 when the server PID
# ends first or no socket shows.
wait_for_socket() {
  local pid=$1 dir=$2 pattern=$3 path
  socket=
  for _ in $(seq 200); do
    for path in "$dir"/$pattern; do
      if [ -S "$path" ]; then
        socket=${path##*/}
        return 0
      fi
    done
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

# poll_until SECONDS COMMAND [ARGS...]: runs COMMAND every 50 ms until it succeeds; returns 1 when it
# has not within SECONDS.
poll_until() {
  local deadline=$(($(date +%s%N) + $1 * 1000000000))
  shift
  until "$@"; do
    [ "$(date +%s%N)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# process_ended PID: the process PID is no longer running (for poll_until).
process_ended() { ! kill -0 "$1" 2>/dev/null; }

# process_stopped PID: the process PID is stopped (for poll_until): a SIGSTOP takes effect only once
# the kernel next runs the process, which on a busy machine may be after the next look at /proc.
process_stopped() { [ "$(sed -n 's/^State:[[:space:]]*\([A-Z]\).*/\1/p' "/proc/$1/status" 2>/dev/null)" = T ]; }

# load_controls: the window's caption and where its controls are, from the table the widget tests
# check them against (tests/ui/controls.h), as the build writes it (controls.sh in the build folder,
# named by ATTRAZIONE_CONTROLS): `caption`, and control_x[NAME] and control_y[NAME], the centre of the
# control whose object name is NAME, in the client area at scale 1. Exits with code 1 when the file is
# missing.
caption=${caption:-}
declare -A control_x control_y
load_controls() {
  [ -f "${ATTRAZIONE_CONTROLS:-}" ] || {
    echo "ATTRAZIONE_CONTROLS names no file ('${ATTRAZIONE_CONTROLS:-}'): point it at a build's controls.sh" >&2
    exit 1
  }
  # shellcheck source=/dev/null
  source "$ATTRAZIONE_CONTROLS"
}
