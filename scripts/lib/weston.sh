# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# shellcheck disable=SC2034 # its functions set variables for the scripts that source it
# Sourced by the scripts that run the program under a Wayland compositor of their own: start_weston
# (and the wayland_env it sets), screenshot_weston, wait_for_client_area.
source "$(dirname "${BASH_SOURCE[0]}")/display.sh"
# start_weston WORKDIR [WIDTHxHEIGHT] [SCALE]: starts Debian's weston on its headless backend with the
# CPU renderer, a private XDG_RUNTIME_DIR (WORKDIR/runtime, mode 0700) and socket, and the debug
# protocol that weston-screenshooter needs; waits for the socket; sets weston_pid, WESTON_RUNTIME,
# WESTON_SOCKET and wayland_env. Stops a weston this shell started before. The caller kills
# "$weston_pid" when it is done.
start_weston() {
  local work=$1 geometry=${2:-1280x1024} scale=${3:-1}
  if [ -n "${weston_pid:-}" ]; then
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
  fi
  WESTON_RUNTIME=$work/runtime
  WESTON_SOCKET=attrazione-$$
  rm -rf "$WESTON_RUNTIME"
  mkdir -m 0700 "$WESTON_RUNTIME"
  XDG_RUNTIME_DIR=$WESTON_RUNTIME weston --no-config --backend=headless-backend.so --use-pixman \
    --width="${geometry%x*}" --height="${geometry#*x}" --scale="$scale" --idle-time=0 \
    --socket="$WESTON_SOCKET" --debug --log="$work/weston.log" >/dev/null 2>&1 &
  weston_pid=$!
  # "${wayland_env[@]}" COMMAND... runs COMMAND natively on this weston and on nothing else: no X
  # server to fall back to, none of the user's Qt settings.
  wayland_env=(env -u DISPLAY "${qt_user_settings_unset[@]}"
               XDG_RUNTIME_DIR="$WESTON_RUNTIME" WAYLAND_DISPLAY="$WESTON_SOCKET" QT_QPA_PLATFORM=wayland
               XDG_SESSION_TYPE=wayland)
  wait_for_socket "$weston_pid" "$WESTON_RUNTIME" "$WESTON_SOCKET" && return 0
  echo "weston did not start: $(cat "$work/weston.log" 2>/dev/null)" >&2
  return 1
}


# screenshot_weston FILE: the whole output into FILE (PNG).
screenshot_weston() {
  local dir
  dir=$(mktemp -d "$WESTON_RUNTIME/shot.XXXXXX")
  (cd "$dir" && XDG_RUNTIME_DIR=$WESTON_RUNTIME WAYLAND_DISPLAY=$WESTON_SOCKET weston-screenshooter) \
    >/dev/null 2>&1 || { rm -rf "$dir"; return 1; }
  mv "$dir"/wayland-screenshot-*.png "$1" 2>/dev/null || { rm -rf "$dir"; return 1; }
  rm -rf "$dir"
}

# wait_for_client_area PID SHOT [SCREENSHOT]: takes screenshots into SHOT (with the function SCREENSHOT
# FILE, screenshot_weston unless given) until the program's 1000 x 700 client area
# shows (the border's lines run along its edges and are clipped by them, so their extent is the client
# area), for up to 20 s; sets client_left and client_top. Returns 1 when the program ends first or
# the area does not show (client_box then holds the border's last extent).
wait_for_client_area() {
  local pid=$1 shot=$2 screenshot=${3:-screenshot_weston}
  client_box=
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || { echo "the program ended before showing its window" >&2; return 1; }
    if "$screenshot" "$shot"; then
      client_box=$(convert "$shot" -fill black +opaque '#8080FF' -fill white -opaque '#8080FF' \
                     -format '%@' info: 2>/dev/null)
      if [[ $client_box == 1000x700+* ]]; then
        client_left=$(cut -d+ -f2 <<<"$client_box")
        client_top=$(cut -d+ -f3 <<<"$client_box")
        return 0
      fi
    fi
    sleep 0.1
  done
  return 1
}
