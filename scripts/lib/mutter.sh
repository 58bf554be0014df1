# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# shellcheck disable=SC2034 # its functions set variables for the scripts that source it
# Sourced, after e2e.sh, by the scripts that run the program on GNOME's compositor: gnome_test_setup,
# start_mutter (and the gnome_env and session_user it sets), stop_mutter, gnome_keys, gnome_windows,
# gnome_scale.
# The Python programs beside this file run as the session's user, who may not be able to read the
# checkout: python3 reads them from standard input, opened here.
mutter_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$mutter_lib/display.sh"
# gnome_test_setup: how a test on mutter begins: the tools it needs, the controls' places, the work
# folder (`work`), and on its end the program (app_pid) and mutter stopped, and their logs shown should
# it fail.
gnome_test_setup() {
  require_tools mutter Xwayland dbus-daemon python3 setpriv xdotool xprop xwininfo xdpyinfo import convert
  load_controls
  make_work_dir
  stop_on_exit -KILL app_pid
  on_exit stop_mutter
  show_on_failure "$work/app.log" "program output"
  show_on_failure "$work/mutter.log" "mutter's log, last lines" 20
}

# start_mutter WORKDIR [WIDTHxHEIGHT] [mutter|gnome-shell] [SCALE]: starts a session bus and mutter (or the
# whole GNOME Shell, which is mutter with the top bar and its window tracker) headless with a virtual
# monitor and its Xwayland, in a private XDG_RUNTIME_DIR (WORKDIR/runtime-gnome, mode 0700) and HOME,
# as a desktop session does; GNOME Shell finds the desktop entries in WORKDIR/data/applications
# first. The monitor gets SCALE (1 unless given): a fractional one with GNOME's experimental fractional
# scaling (scale-monitor-framebuffer), which lays the screen out in logical pixels, as the
# settings do. Both refuse to run as root: then the buses and the compositor run as nobody (WORKDIR is
# opened to it). GNOME Shell also wants a system bus, and without logind it runs only where
# /run/systemd is hidden: it gets a private system bus and, in a mount namespace of its own, an empty
# /run/systemd (that needs root). Waits for the Wayland socket and the X display; sets bus_pid,
# mutter_pid, system_bus_pid, GNOME_RUNTIME, GNOME_BUS, GNOME_DISPLAY, GNOME_XAUTHORITY, gnome_env
# and session_user. The caller ends them with stop_mutter.
start_mutter() {
  local work=$1 geometry=${2:-1280x1024} compositor=${3:-mutter} scale=${4:-1} home=$1/home-gnome
  GNOME_RUNTIME=$work/runtime-gnome
  GNOME_BUS=unix:path=$GNOME_RUNTIME/bus
  GNOME_DISPLAY=
  GNOME_XAUTHORITY=
  system_bus_pid=
  rm -rf "$GNOME_RUNTIME" "$home" "$work/system-bus"
  mkdir -m 0700 "$GNOME_RUNTIME" "$home"
  mkdir -p "$work/data/applications"
  # "${session_user[@]}" COMMAND... runs COMMAND as the session's user, in place (its process id is
  # the command's).
  session_user=()
  if [ "$(id -u)" -eq 0 ]; then
    chmod 0755 "$work"
    chown nobody:nogroup "$GNOME_RUNTIME" "$home"
    session_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    # The X sockets' folder as a desktop makes it at boot: Xwayland, run as nobody, would otherwise
    # make it nobody's, and every X server run as root later refuses that.
    [ -d /tmp/.X11-unix ] || install -d -m 1777 /tmp/.X11-unix
  fi
  local base=(env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$GNOME_RUNTIME" LANG=C.UTF-8
              XDG_DATA_DIRS="$work/data:/usr/local/share:/usr/share")
  if [[ $scale == *.* ]]; then
    # GSettings from a file of the session's own, where dconf would need its service.
    mkdir -p "$home/.config/glib-2.0/settings"
    printf '%s\n' '[org/gnome/mutter]' "experimental-features=['scale-monitor-framebuffer']" \
      >"$home/.config/glib-2.0/settings/keyfile"
    chown -R "$(stat -c %u:%g "$GNOME_RUNTIME")" "$home/.config"
    base+=(GSETTINGS_BACKEND=keyfile)
  fi
  "${session_user[@]}" "${base[@]}" dbus-daemon --session --nofork --address="$GNOME_BUS" \
    >"$work/gnome-bus.log" 2>&1 &
  bus_pid=$!
  wait_for_socket "$bus_pid" "$GNOME_RUNTIME" bus || { echo "the session bus did not start" >&2; return 1; }
  local namespace=()
  if [ "$compositor" = gnome-shell ]; then
    [ "$(id -u)" -eq 0 ] || { echo "GNOME Shell needs root here, for its mount namespace" >&2; return 1; }
    mkdir -m 0755 "$work/system-bus"
    chown nobody:nogroup "$work/system-bus"
    printf '%s\n' '<busconfig>' '<type>system</type>' "<listen>unix:path=$work/system-bus/socket</listen>" \
      '<auth>EXTERNAL</auth>' '<policy context="default">' '<allow user="*"/>' '<allow own="*"/>' \
      '<allow send_destination="*"/>' '<allow receive_sender="*"/>' '</policy>' '</busconfig>' >"$work/system-bus.conf"
    chmod 0644 "$work/system-bus.conf"
    "${session_user[@]}" dbus-daemon --config-file="$work/system-bus.conf" --nofork >"$work/system-bus.log" 2>&1 &
    system_bus_pid=$!
    wait_for_socket "$system_bus_pid" "$work/system-bus" socket ||
      { echo "the system bus did not start" >&2; return 1; }
    base+=(DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system-bus/socket")
    # unshare and sh exec the compositor in place: mutter_pid is its process id.
    namespace=(unshare --mount --propagation private sh -c \
      '{ [ ! -d /run/systemd ] || mount -t tmpfs tmpfs /run/systemd; } && exec "$@"' sh)
  fi
  "${namespace[@]}" "${session_user[@]}" "${base[@]}" DBUS_SESSION_BUS_ADDRESS="$GNOME_BUS" \
    XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME "$compositor" --headless --wayland \
    --virtual-monitor "$geometry" >"$work/mutter.log" 2>&1 &
  mutter_pid=$!
  # mutter names its X display in its log once Xwayland is listening, and gives Xwayland its key.
  # shellcheck disable=SC2317 # called through poll_until
  mutter_ready() {
    kill -0 "$mutter_pid" 2>/dev/null || return 2
    GNOME_DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$work/mutter.log" | head -n1)
    GNOME_XAUTHORITY=$(ps -o args= --ppid "$mutter_pid" | sed -n 's/^[^ ]*Xwayland .* -auth \([^ ]*\).*/\1/p' | head -n1)
    [ -n "$GNOME_DISPLAY" ] && [ -n "$GNOME_XAUTHORITY" ]
  }
  if ! wait_for_socket "$mutter_pid" "$GNOME_RUNTIME" wayland-0 || ! poll_until 30 mutter_ready; then
    echo "$compositor did not start: $(tail -n 20 "$work/mutter.log" 2>/dev/null)" >&2
    return 1
  fi
  if [ "$scale" != 1 ]; then
    gnome_scale "$scale" || { echo "mutter refused the scale $scale" >&2; return 1; }
  fi
  # "${gnome_env[@]}" COMMAND... runs COMMAND as the GNOME session starts a program: both displays,
  # the session type, no Qt settings of the caller's.
  gnome_env=(env -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS "${qt_user_settings_unset[@]}"
             XDG_RUNTIME_DIR="$GNOME_RUNTIME" WAYLAND_DISPLAY=wayland-0 DISPLAY="$GNOME_DISPLAY"
             XAUTHORITY="$GNOME_XAUTHORITY" XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME)
}

# stop_mutter: ends what start_mutter started, and empties the process ids. GNOME Shell, given SIGTERM,
# may crash and then hang with a child of its own: after 5 s both are killed.
stop_mutter() {
  local pid
  if [ -n "${mutter_pid:-}" ]; then
    kill "$mutter_pid" 2>/dev/null || true
    if ! poll_until 5 process_ended "$mutter_pid"; then
      local children
      mapfile -t children < <(ps -o pid= --ppid "$mutter_pid" 2>/dev/null || true)
      kill -KILL "$mutter_pid" "${children[@]}" 2>/dev/null || true
    fi
    wait "$mutter_pid" 2>/dev/null || true
  fi
  for pid in "${bus_pid:-}" "${system_bus_pid:-}"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  mutter_pid='' bus_pid='' system_bus_pid=''
  processes_naming_stopped "${GNOME_RUNTIME:-}"
  mounts_under_released "${GNOME_RUNTIME:-}"
}

# gnome_keys KEYSYM...: presses the keys (X keysyms in hex, ffe9 is Alt_L) together and
# releases them, as the keyboard of a remote desktop does: through mutter's RemoteDesktop API, which
# goes through mutter's own key handling (its shortcuts) to the focused window.
gnome_keys() {
  "${session_user[@]}" env -i PATH=/usr/bin:/bin DBUS_SESSION_BUS_ADDRESS="$GNOME_BUS" \
    python3 - "$@" <"$mutter_lib/gnome_keys.py"
}

# gnome_windows: GNOME Shell's view of the windows, a line each: the app it shows in the top bar
# and the dock ("window:N" where it found no desktop entry), the client type (0 Wayland, 1 X11), the
# title. Asks its Introspect API as the desktop portal does, the only caller it answers: the portal's
# name is taken on this session's bus, where no portal runs.
gnome_windows() {
  "${session_user[@]}" env -i PATH=/usr/bin:/bin DBUS_SESSION_BUS_ADDRESS="$GNOME_BUS" \
    python3 - <"$mutter_lib/gnome_windows.py"
}

# gnome_scale SCALE: gives the monitor SCALE, as GNOME's display settings do (mutter's
# DisplayConfig API); the scale must be one that mutter offers for the monitor's size.
gnome_scale() {
  "${session_user[@]}" env -i PATH=/usr/bin:/bin DBUS_SESSION_BUS_ADDRESS="$GNOME_BUS" \
    python3 - "$1" <"$mutter_lib/gnome_scale.py"
}
