# Sourced by the scripts that run the program on GNOME's compositor: start_mutter (and the gnome_env
# and session_user it sets), gnome_keys.
# start_mutter WORKDIR [WIDTHxHEIGHT]: starts a session bus and mutter headless with a virtual monitor
# and its Xwayland, in a private XDG_RUNTIME_DIR (WORKDIR/runtime-gnome, mode 0700) and HOME, as a
# desktop session does. mutter refuses to run as root: then the bus and mutter run as nobody (WORKDIR
# is opened to it). Waits for the Wayland socket and the X display; sets bus_pid, mutter_pid,
# GNOME_RUNTIME, GNOME_BUS, GNOME_DISPLAY, GNOME_XAUTHORITY, gnome_env and session_user. The caller
# kills "$mutter_pid" and then "$bus_pid".
start_mutter() {
  local work=$1 geometry=${2:-1280x1024} home=$1/home-gnome
  GNOME_RUNTIME=$work/runtime-gnome
  GNOME_BUS=unix:path=$GNOME_RUNTIME/bus
  GNOME_DISPLAY=
  GNOME_XAUTHORITY=
  rm -rf "$GNOME_RUNTIME" "$home"
  mkdir -m 0700 "$GNOME_RUNTIME" "$home"
  # "${session_user[@]}" COMMAND... runs COMMAND as the session's user, in place (its process id is
  # the command's).
  session_user=()
  if [ "$(id -u)" -eq 0 ]; then
    chmod 0755 "$work"
    chown nobody:nogroup "$GNOME_RUNTIME" "$home"
    session_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  fi
  local base=(env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$GNOME_RUNTIME" LANG=C.UTF-8)
  "${session_user[@]}" "${base[@]}" dbus-daemon --session --nofork --address="$GNOME_BUS" \
    >"$work/gnome-bus.log" 2>&1 &
  bus_pid=$!
  poll_until 10 test -S "$GNOME_RUNTIME/bus" || { echo "the session bus did not start" >&2; return 1; }
  "${session_user[@]}" "${base[@]}" DBUS_SESSION_BUS_ADDRESS="$GNOME_BUS" XDG_SESSION_TYPE=wayland \
    XDG_CURRENT_DESKTOP=GNOME mutter --headless --wayland --virtual-monitor "$geometry" \
    >"$work/mutter.log" 2>&1 &
  mutter_pid=$!
  # mutter names its X display in its log once Xwayland is listening, and writes the key to it.
  mutter_ready() {
    kill -0 "$mutter_pid" 2>/dev/null || return 2
    GNOME_DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$work/mutter.log" | head -n1)
    GNOME_XAUTHORITY=$(ls "$GNOME_RUNTIME"/.mutter-Xwaylandauth.* 2>/dev/null | head -n1)
    [ -n "$GNOME_DISPLAY" ] && [ -n "$GNOME_XAUTHORITY" ] && [ -S "$GNOME_RUNTIME/wayland-0" ]
  }
  if ! poll_until 30 mutter_ready; then
    echo "mutter did not start: $(tail -n 20 "$work/mutter.log" 2>/dev/null)" >&2
    return 1
  fi
  # "${gnome_env[@]}" COMMAND... runs COMMAND as the GNOME session starts a program: both displays,
  # the session type, no Qt settings of the caller's.
  gnome_env=(env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS
             -u QT_AUTO_SCREEN_SCALE_FACTOR -u QT_ENABLE_HIGHDPI_SCALING -u QT_FONT_DPI
             -u QT_WAYLAND_DISABLE_WINDOWDECORATION -u QT_WAYLAND_CLIENT_BUFFER_INTEGRATION
             -u QT_WAYLAND_DECORATION -u QT_WAYLAND_SHELL_INTEGRATION -u QT_QPA_PLATFORMTHEME
             -u QT_STYLE_OVERRIDE -u DBUS_SESSION_BUS_ADDRESS
             XDG_RUNTIME_DIR="$GNOME_RUNTIME" WAYLAND_DISPLAY=wayland-0 DISPLAY="$GNOME_DISPLAY"
             XAUTHORITY="$GNOME_XAUTHORITY" XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME)
}

# gnome_keys WORKDIR KEYSYM...: presses the keys (X keysyms in hex, ffe9 is Alt_L) together and
# releases them, as the keyboard of a remote desktop does: through mutter's RemoteDesktop API, which
# goes through mutter's own key handling (its shortcuts) to the focused window.
gnome_keys() {
  local work=$1
  shift
  cat >"$work/gnome_keys.py" <<'EOF'
import sys
from gi.repository import Gio, GLib
NAME = "org.gnome.Mutter.RemoteDesktop"
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
def call(path, interface, method, args=None, reply=None):
    return bus.call_sync(NAME, path, interface, method, args,
                         GLib.VariantType(reply) if reply else None, 0, 5000, None)
# The session lasts as long as this connection.
session = call("/org/gnome/Mutter/RemoteDesktop", NAME, "CreateSession", reply="(o)").unpack()[0]
keys = [int(k, 16) for k in sys.argv[1:]]
call(session, NAME + ".Session", "Start")
for pressed, order in ((True, keys), (False, reversed(keys))):
    for key in order:
        call(session, NAME + ".Session", "NotifyKeyboardKeysym", GLib.Variant("(ub)", (key, pressed)))
call(session, NAME + ".Session", "Stop")
EOF
  chmod 0644 "$work/gnome_keys.py"
  "${session_user[@]}" env -i PATH=/usr/bin:/bin DBUS_SESSION_BUS_ADDRESS="$GNOME_BUS" \
    python3 "$work/gnome_keys.py" "$@"
}
