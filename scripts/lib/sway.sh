# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the scripts that run the program under a compositor that draws the title bars itself:
# start_sway (and the sway_env it sets), screenshot_sway.
source "$(dirname "${BASH_SOURCE[0]}")/display.sh"
# start_sway WORKDIR: starts sway headless with the CPU renderer, no input devices and no Xwayland, in
# a private XDG_RUNTIME_DIR (WORKDIR/runtime-sway, mode 0700); the program's window floats, as on a
# desktop. sway refuses to run as root: then it runs as nobody (WORKDIR is opened to it). Waits for
# its socket; sets sway_pid, SWAY_RUNTIME, SWAY_SOCKET and sway_env. The caller kills "$sway_pid".
start_sway() {
  local work=$1 as_user=()
  SWAY_RUNTIME=$work/runtime-sway
  SWAY_SOCKET=
  rm -rf "$SWAY_RUNTIME"
  mkdir -m 0700 "$SWAY_RUNTIME"
  if [ "$(id -u)" -eq 0 ]; then
    chmod 0755 "$work"
    chown nobody "$SWAY_RUNTIME"
    as_user=(runuser -u nobody --)
  fi
  printf '%s\n' 'output HEADLESS-1 resolution 1280x1024' 'xwayland disable' 'default_border normal' \
    'for_window [title="^Attrazione"] floating enable' >"$work/sway.config"
  chmod 0644 "$work/sway.config"
  "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$SWAY_RUNTIME" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$work/sway.config" \
    >"$work/sway.log" 2>&1 &
  sway_pid=$!
  # "${sway_env[@]}" COMMAND... runs COMMAND natively on this sway, with none of the user's Qt settings.
  sway_env=(env -u DISPLAY "${qt_user_settings_unset[@]}" XDG_RUNTIME_DIR="$SWAY_RUNTIME"
            QT_QPA_PLATFORM=wayland XDG_SESSION_TYPE=wayland)
  if wait_for_socket "$sway_pid" "$SWAY_RUNTIME" 'wayland-[0-9]'; then
    SWAY_SOCKET=$socket
    sway_env+=(WAYLAND_DISPLAY="$SWAY_SOCKET")
    return 0
  fi
  echo "sway did not start: $(tail -n 20 "$work/sway.log" 2>/dev/null)" >&2
  return 1
}

# screenshot_sway FILE: the whole output into FILE (PNG).
screenshot_sway() { XDG_RUNTIME_DIR=$SWAY_RUNTIME WAYLAND_DISPLAY=$SWAY_SOCKET grim "$1" 2>/dev/null; }
