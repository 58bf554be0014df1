# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# shellcheck disable=SC2034 # its functions set variables for the scripts that source it
# Sourced, after e2e.sh, by the scripts that run the program on KDE Plasma's compositor: kde_test_setup,
# start_kwin (and the kde_env it sets), start_fake_input, stop_kwin, kwin_script, kwin_window and
# kwin_field, kwin_window_active, kwin_close_window, kwin_screenshot, kwin_panel_brightness,
# kwin_panel_open, kwin_scenario_runs, kwin_can_be_slowed, slow_kwin and unslow_kwin.
kwin_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$kwin_lib/display.sh"
source "$kwin_lib/generation.sh"
# start_kwin WORKDIR [WIDTH HEIGHT]: starts a session bus and KWin on its virtual backend with its
# Xwayland, in a private XDG_RUNTIME_DIR (WORKDIR/runtime-kde, mode 0700) and HOME, with the fake-input
# protocol and the screenshot API open to every client, and scripts' print() in its log. The packaged
# binary carries a file capability (cap_sys_resource) that a container may refuse to start (EPERM): a
# plain copy runs. Waits for the Wayland socket and Xwayland; sets kde_bus_pid, kwin_pid, KDE_RUNTIME,
# KDE_BUS, KDE_SOCKET, KDE_DISPLAY, kde_env and kwin_log. The caller ends them with stop_kwin.
start_kwin() {
  local work=$1 width=${2:-1280} height=${3:-1024} home=$1/home-kde
  KDE_RUNTIME=$work/runtime-kde
  KDE_BUS=unix:path=$KDE_RUNTIME/bus
  KDE_SOCKET=attrazione-kde-$$
  KDE_DISPLAY=
  kwin_log=$work/kwin.log
  rm -rf "$KDE_RUNTIME" "$home"
  mkdir -m 0700 "$KDE_RUNTIME" "$home"
  cp /usr/bin/kwin_wayland "$work/kwin_wayland"
  # The X sockets' folder, which a desktop makes at boot: KWin 6 makes its X socket itself, there.
  [ -d /tmp/.X11-unix ] || install -d -m 1777 /tmp/.X11-unix
  [ -n "$generation_kwin" ] || generation_kwin=$(major_of "$work/kwin_wayland" --version)
  local base=(env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$KDE_RUNTIME" LANG=C.UTF-8)
  local xwayland_env=()
  if kwin_xwayland_without_glamor; then xwayland_env=(XWAYLAND_NO_GLAMOR=1); fi
  "${base[@]}" dbus-daemon --session --nofork --address="$KDE_BUS" >"$work/kde-bus.log" 2>&1 &
  kde_bus_pid=$!
  wait_for_socket "$kde_bus_pid" "$KDE_RUNTIME" bus || { echo "the session bus did not start" >&2; return 1; }
  "${base[@]}" DBUS_SESSION_BUS_ADDRESS="$KDE_BUS" XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE \
    KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
    QT_LOGGING_RULES='kwin_scripting=true' "${xwayland_env[@]}" \
    "$work/kwin_wayland" --virtual --width "$width" --height "$height" --xwayland --socket "$KDE_SOCKET" \
    >"$kwin_log" 2>&1 &
  kwin_pid=$!
  # KWin 5 gives its Xwayland the display number on the command line; KWin 6 listens on the display's
  # socket itself, and the first client (xprop here) has it start Xwayland and its window manager.
  # shellcheck disable=SC2317 # called through poll_until
  kwin_ready() {
    kill -0 "$kwin_pid" 2>/dev/null || return 1
    if kwin_starts_xwayland_at_once; then
      KDE_DISPLAY=$(ps -o args= --ppid "$kwin_pid" | sed -n 's/^[^ ]*Xwayland \(:[0-9]*\) .*/\1/p' | head -n1)
    else
      KDE_DISPLAY=$(x_display_listened_by "$kwin_pid")
    fi
    [ -n "$KDE_DISPLAY" ] && DISPLAY=$KDE_DISPLAY xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1
  }
  if ! wait_for_socket "$kwin_pid" "$KDE_RUNTIME" "$KDE_SOCKET" || ! poll_until 30 kwin_ready; then
    echo "KWin did not start: $(tail -n 20 "$kwin_log" 2>/dev/null)" >&2
    return 1
  fi
  # "${kde_env[@]}" COMMAND... runs COMMAND as the Plasma session starts a program: both displays,
  # the session type, no Qt settings of the caller's.
  kde_env=(env -u QT_QPA_PLATFORM -u XAUTHORITY "${qt_user_settings_unset[@]}"
           XDG_RUNTIME_DIR="$KDE_RUNTIME" WAYLAND_DISPLAY="$KDE_SOCKET" DISPLAY="$KDE_DISPLAY"
           DBUS_SESSION_BUS_ADDRESS="$KDE_BUS" XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE)
}

# x_display_listened_by PID: the X display (":N") whose socket in /tmp/.X11-unix process PID holds.
x_display_listened_by() {
  local fd inodes=''
  for fd in "/proc/$1/fd/"*; do
    inodes+="$(readlink "$fd" 2>/dev/null | sed -n 's/^socket:\[\([0-9]*\)\]$/\1/p') "
  done
  awk -v inodes="$inodes" 'BEGIN { n = split(inodes, list, " "); for (i = 1; i <= n; i++) own[list[i]] = 1 }
    ($7 in own) && $8 ~ /\/tmp\/\.X11-unix\/X[0-9]+$/ { sub(/.*\/X/, ":", $8); print $8; exit }' /proc/net/unix
}

# kde_test_setup: how a test on KWin begins: the tools it needs, the controls' places, the work folder
# (`work`), and on its end the program (app_pid), the fake-input helper, KWin and the bus stopped, and
# their logs shown should it fail.
kde_test_setup() {
  require_tools kwin_wayland Xwayland dbus-daemon gdbus xprop convert
  load_controls
  make_work_dir
  stop_on_exit -KILL app_pid
  on_exit stop_kwin
  show_on_failure "$work/app.log" "program output"
  show_on_failure "$work/kwin.log" "KWin's log, last lines" 20
  show_on_failure "$work/input.log" "fake-input helper"
}

# start_fake_input WORKDIR HELPER: starts HELPER (the fake-input helper) in the session, reading lines
# of actions from file descriptor 7, and waits until it says it is ready; sets input_pid. The helper
# runs from the start, so that the program's seat has a pointer (see the helper).
start_fake_input() {
  rm -f "$1/input"
  mkfifo "$1/input"
  "${kde_env[@]}" "$2" <"$1/input" >"$1/input.log" 2>&1 &
  input_pid=$!
  exec 7>"$1/input"
  poll_until 10 grep -qx ready "$1/input.log" || fail "the fake-input helper did not start"
}

# stop_kwin: ends what start_kwin and start_fake_input started, and empties their process ids; one
# still running 5 s after SIGTERM is killed.
stop_kwin() {
  local pid
  exec 7>&-
  # The bus last: KWin would otherwise see it go first.
  for pid in "${input_pid:-}" "${kwin_pid:-}" "${kde_bus_pid:-}"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null || true
    poll_until 5 process_ended "$pid" || kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  input_pid='' kwin_pid='' kde_bus_pid=''
  [ -z "${kwin_cgroup:-}" ] || rmdir "$kwin_cgroup" 2>/dev/null || true
  processes_naming_stopped "${KDE_RUNTIME:-}"
  mounts_under_released "${KDE_RUNTIME:-}"
}

# kwin_script WORKDIR JAVASCRIPT: runs JAVASCRIPT in KWin's scripting (its `workspace`), where
# say(TEXT) prints TEXT on this function's output, a line each. Returns 1 when KWin did not run it
# within 10 s.
kwin_script() {
  local work=$1 name
  name=script$(date +%s%N)
  printf 'function say(text) { print("%s: " + text); }\n%s\nsay("done");\n' "$name" "$2" >"$work/$name.js"
  gdbus call --address "$KDE_BUS" -d org.kde.KWin -o /Scripting \
    -m org.kde.kwin.Scripting.loadScript "$work/$name.js" "$name" >/dev/null || return 1
  gdbus call --address "$KDE_BUS" -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.start >/dev/null ||
    return 1
  poll_until 10 grep -q "^js: $name: done$" "$kwin_log" || return 1
  gdbus call --address "$KDE_BUS" -d org.kde.KWin -o /Scripting \
    -m org.kde.kwin.Scripting.unloadScript "$name" >/dev/null || true
  sed -n "s/^js: $name: //p" "$kwin_log" | grep -vx 'done' || true
}

# kwin_window WORKDIR PID: KWin's view of the window of process PID, as "name=value" words: frame and
# client (x,y,width,height), area (x,y,width,height of KWin's placement area for it), the flags its title
# bar follows (minimizable, maximizable, resizeable, fullScreenable, closeable, noBorder),
# desktopFileName and active. Empty while the process has no window.
kwin_window() {
  kwin_script "$1" "
    for (const w of workspace.$(kwin_window_list)()) {
      if (w.pid !== $2) continue;
      const f = w.frameGeometry, b = w.bufferGeometry, a = workspace.clientArea(KWin.PlacementArea, w);
      say('frame=' + [f.x, f.y, f.width, f.height].join(',') + ' client=' + [b.x, b.y, b.width, b.height].join(',') +
          ' area=' + [a.x, a.y, a.width, a.height].join(',') +
          ' minimizable=' + w.minimizable + ' maximizable=' + w.maximizable + ' resizeable=' + w.resizeable +
          ' fullScreenable=' + w.fullScreenable + ' closeable=' + w.closeable + ' noBorder=' + w.noBorder +
          ' desktopFileName=' + w.desktopFileName + ' active=' + w.active);
    }"
}
# kwin_field NAME: NAME's value in `info` (kwin_window's words).
kwin_field() { tr ' ' '\n' <<<"$info" | sed -n "s/^$1=//p"; }
# kwin_window_active WORKDIR PID: sets `info` to kwin_window's words; true once the window is the
# active one (for poll_until).
kwin_window_active() { info=$(kwin_window "$1" "$2") && [ "$(kwin_field active)" = true ]; }
# kwin_close_window WORKDIR PID: asks the window of process PID to close, as KWin's close button, its
# window menu and Alt+F4 do; returns 1 when KWin did not run it.
kwin_close_window() {
  kwin_script "$1" "for (const w of workspace.$(kwin_window_list)()) if (w.pid === $2) w.closeWindow();" >/dev/null
}

# kwin_screenshot FILE X Y WIDTH HEIGHT: that area of the screen into FILE (PNG), through
# KWin's screenshot API, which writes the pixels into a pipe.
kwin_screenshot() {
  local file=$1
  shift
  local size
  size=$(env PATH=/usr/bin:/bin DBUS_SESSION_BUS_ADDRESS="$KDE_BUS" python3 "$kwin_lib/kwin_screenshot.py" \
           "$file.bgra" "$@") || return 1
  convert -size "$size" -depth 8 "bgra:$file.bgra" -alpha off "$file" && rm -f "$file.bgra"
}

# kwin_panel_open WORKDIR X Y SCALE: kwin_panel_brightness with the panel open, for kwin_scenario_runs;
# "none" where KWin takes no screenshots (kwin_has_screenshots), once the program (app_pid) has drawn
# nothing for half a second, as it does before a scenario starts. Fails when neither is so.
# shellcheck disable=SC2154 # app_pid is the test's
kwin_panel_open() {
  if kwin_has_screenshots; then
    kwin_panel_brightness "$@"
  else
    wait_idle "$app_pid" 10 && echo none
  fi
}
# kwin_scenario_runs WORKDIR X Y SCALE OPEN: a scenario runs in the program's window (app_pid): its
# options panel has closed (darker than half OPEN, kwin_panel_open's); where KWin takes no screenshots,
# the program draws its frames (drawing, e2e.sh) instead.
kwin_scenario_runs() {
  if [ "$5" = none ]; then
    drawing "$app_pid"
  else
    [ "$(kwin_panel_brightness "$1" "$2" "$3" "$4")" -lt $(($5 / 2)) ]
  fi
}

# kwin_panel_brightness WORKDIR X Y SCALE: the mean brightness (0 to 100) of the options panel's empty
# column, right of its fields, in the program's window whose client area is at X, Y of the screen and
# drawn at SCALE; it falls to the black sky's once the panel has closed.
kwin_panel_brightness() {
  local work=$1 x=$2 y=$3 scale=$4 left top width height
  read -r left top width height < <(awk -v k="$scale" \
    'BEGIN { printf "%d %d %d %d\n", 988 * k + 0.5, 40 * k + 0.5, 10 * k + 0.5, 180 * k + 0.5 }')
  kwin_screenshot "$work/panel.png" $((x + left)) $((y + top)) "$width" "$height" || return 1
  convert "$work/panel.png" -colorspace Gray -format '%[fx:int(100*mean)]' info:
}

# KWin slowed down, as a compositor on a loaded machine answers late: moved into a cpu cgroup of its
# own (version 1's, at /sys/fs/cgroup/cpu; root only) that lets its threads run QUOTA microseconds in
# each 100 ms, the real-time one (KWin gives one such a policy) as the others.
# kwin_can_be_slowed: true where that cgroup can be made; sets kwin_cgroup, which stop_kwin removes.
# slow_kwin QUOTA: KWin (kwin_pid) into it, with that quota. unslow_kwin: KWin back where it was.
kwin_can_be_slowed() {
  local cpu=/sys/fs/cgroup/cpu
  [ -w "$cpu/cgroup.procs" ] && [ -f "$cpu/cpu.cfs_quota_us" ] || return 1
  kwin_cgroup_home=$cpu$(sed -n 's/^[0-9]*:\([^:]*,\)\{0,1\}cpu\(,[^:]*\)\{0,1\}:\(.*\)$/\3/p' "/proc/$kwin_pid/cgroup")
  [ -w "${kwin_cgroup_home%/}/cgroup.procs" ] || return 1
  kwin_cgroup=$cpu/attrazione-kwin-$$
  if ! { [ -d "$kwin_cgroup" ] || mkdir "$kwin_cgroup"; } 2>/dev/null ||
     ! echo 100000 >"$kwin_cgroup/cpu.cfs_period_us" ||
     ! { [ ! -f "$kwin_cgroup/cpu.rt_period_us" ] || echo 100000 >"$kwin_cgroup/cpu.rt_period_us"; }; then
    rmdir "$kwin_cgroup" 2>/dev/null || true
    kwin_cgroup=''
    return 1
  fi
}
slow_kwin() {
  echo "$1" >"$kwin_cgroup/cpu.cfs_quota_us"
  # A real-time thread may not join a cgroup that gives such threads no time.
  [ ! -f "$kwin_cgroup/cpu.rt_runtime_us" ] || echo "$1" >"$kwin_cgroup/cpu.rt_runtime_us"
  echo "$kwin_pid" >"$kwin_cgroup/cgroup.procs"
}
unslow_kwin() { echo "$kwin_pid" >"${kwin_cgroup_home%/}/cgroup.procs"; }
