# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the scripts that start processes of their own and check what they do: require_tools,
# make_work_dir, on_exit, stop_on_exit, show_on_failure, on_failure, fail, await_exit, signal_program,
# close_program, thread_switches, switches_between, threads_woken, wait_idle.
source "$(dirname "${BASH_SOURCE[0]}")/display.sh"

# require_tools TOOL...: exits with code 1, naming the first TOOL that is not installed.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps.sh test" >&2; exit 1; }
  done
}

# make_work_dir: a private temporary folder in `work`, removed when the script ends, after the
# processes named with stop_on_exit have been stopped. From here on a command that fails outside a
# check (set -e would end the script without a word) fails the script through `fail`, naming it.
e2e_stops=()
make_work_dir() {
  work=$(mktemp -d)
  trap e2e_cleanup EXIT
  set -o errtrace
  trap 'e2e_command_failed "$?" "$BASH_COMMAND" "${BASH_SOURCE[0]##*/}:$LINENO"' ERR
}
e2e_command_failed() {
  # In a command substitution or a pipeline's subshell the script reports it, once, when it fails too.
  [ "$BASH_SUBSHELL" -eq 0 ] || return 0
  local program=''
  if [ -n "${app_pid:-}" ]; then
    if kill -0 "$app_pid" 2>/dev/null; then program='; the program is running'; else program='; the program has ended'; fi
  fi
  fail "at $3: '$2' failed with code $1$program"
}
e2e_cleanup() {
  local entry name command
  for entry in ${e2e_stops[@]+"${e2e_stops[@]}"}; do
    name=${entry#*:}
    [ -n "${!name:-}" ] || continue
    kill "-${entry%%:*}" "${!name}" 2>/dev/null || true
  done
  for command in ${e2e_exit_commands[@]+"${e2e_exit_commands[@]}"}; do
    "$command" || true
  done
  if [ -n "${work:-}" ]; then
    processes_naming_stopped "$work"
    mounts_under_released "$work"
    rm -rf "$work"
  fi
  return 0
}

# processes_naming_stopped DIR: ends every process whose environment names DIR (the test's folder, or a
# session's XDG_RUNTIME_DIR in it), other than this script, and waits up to 5 s for them: what the test
# started, and what those started, among them the services a session bus started on demand, which it
# hands on to init. With Qt 6.8 the program asks the desktop portal for its settings, and the portal
# starts the document portal, which mounts a FUSE file system in the session's XDG_RUNTIME_DIR.
processes_naming_stopped() {
  local dir=$1 file pid found=()
  [ -n "$dir" ] && [ "$dir" != / ] || return 0
  for file in /proc/[0-9]*/environ; do
    pid=${file#/proc/}
    pid=${pid%/environ}
    if [ "$pid" = "$$" ] || [ "$pid" = "$BASHPID" ]; then continue; fi
    if tr '\0' '\n' 2>/dev/null <"$file" | grep -qF -- "=$dir"; then found+=("$pid"); fi
  done
  for pid in ${found[@]+"${found[@]}"}; do
    kill -TERM "$pid" 2>/dev/null || true
  done
  for pid in ${found[@]+"${found[@]}"}; do
    poll_until 5 process_ended "$pid" || kill -KILL "$pid" 2>/dev/null || true
  done
}
# mounts_under_released DIR: unmounts what is mounted below DIR (the document portal's file system),
# lazily, deepest first, so that DIR can go.
mounts_under_released() {
  local target
  [ -n "$1" ] && [ "$1" != / ] || return 0
  findmnt -rn -o TARGET 2>/dev/null | awk -v dir="$1/" 'index($0, dir) == 1' | sort -r |
    while read -r target; do
      fusermount3 -u -z "$target" 2>/dev/null || umount -l "$target" 2>/dev/null || true
    done
}

# on_exit COMMAND: when the script ends, after the stops below and before the work dir goes, runs
# COMMAND (a function that stops what a signal alone may not).
e2e_exit_commands=()
on_exit() {
  e2e_exit_commands+=("$1")
}

# stop_on_exit [-SIGNAL] NAME...: when the script ends, sends SIGNAL (TERM unless given) to the process
# whose id the variable NAME then holds, if any, in the order named. Each NAME starts empty if unset; a
# script empties it once it has waited for the process itself.
stop_on_exit() {
  local signal=TERM name
  if [[ ${1:-} == -* ]]; then
    signal=${1#-}
    shift
  fi
  for name in "$@"; do
    [ -n "${!name+set}" ] || printf -v "$name" %s ''
    e2e_stops+=("$signal:$name")
  done
}

# show_on_failure FILE TITLE [LINES]: fail shows FILE under "--- TITLE:" when it is not empty, only its
# last LINES lines when given; in the order registered.
e2e_logs=()
show_on_failure() {
  e2e_logs+=("$1" "$2" "${3:-}")
}
# on_failure COMMAND: fail runs COMMAND (a function of the script's that prints more) after the logs.
e2e_failure_commands=()
on_failure() {
  e2e_failure_commands+=("$1")
}
# fail MESSAGE...: prints "$fail_label: MESSAGE" (fail_label is FAIL unless the script sets it), the
# logs registered with show_on_failure and what on_failure commands print, all on stderr; exits with 1.
fail() {
  local i command
  echo "${fail_label:-FAIL}: $*" >&2
  for ((i = 0; i < ${#e2e_logs[@]}; i += 3)); do
    [ -s "${e2e_logs[i]}" ] || continue
    echo "--- ${e2e_logs[i + 1]}:" >&2
    if [ -n "${e2e_logs[i + 2]}" ]; then
      tail -n "${e2e_logs[i + 2]}" "${e2e_logs[i]}" >&2
    else
      cat "${e2e_logs[i]}" >&2
    fi
  done
  for command in ${e2e_failure_commands[@]+"${e2e_failure_commands[@]}"}; do
    "$command"
  done
  exit 1
}

# await_exit WHAT: waits up to 10 s for the program in app_pid to end after WHAT ("SIGTERM", "KWin
# closed it") and fails unless it ends, with code 0. Empties app_pid.
await_exit() {
  poll_until 10 program_ended || fail "the program is still running 10 s after $1"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" -eq 0 ] || fail "the program ended with code $status after $1"
}
program_ended() { ! kill -0 "$app_pid" 2>/dev/null; }

# signal_program SIGNAL: sends SIGNAL to the program in app_pid and waits up to 10 s for it to end with
# code 0; fails otherwise. Empties app_pid.
signal_program() {
  kill -"$1" "$app_pid"
  await_exit "SIG$1"
  echo "SIG$1: exit code 0"
}

# close_program X11_CLOSE: closes the program's window (`window`, of app_pid) as a window manager would
# (close_window, from xvfb.sh) and fails unless the program then ends with code 0. Empties app_pid.
# shellcheck disable=SC2154 # window is wait_for_window's, app_status close_window's (xvfb.sh)
close_program() {
  close_window "$1" "$window" "$app_pid" || fail "closing the window"
  app_pid=
  [ "$app_status" -eq 0 ] || fail "the program ended with code $app_status"
  echo "closed: exit code 0"
}

# qt_platform_of PID: the Qt platform plugins that the process has loaded ("xcb", "wayland"), one a line.
qt_platform_of() {
  grep -oE 'libqxcb\.so|libqwayland-[a-z]*\.so' "/proc/$1/maps" | sort -u |
    sed 's/^libqxcb\.so$/xcb/; s/^libqwayland-.*/wayland/' | sort -u || true
}
# gl_stack_of PID: Mesa's GL libraries that the process has mapped (none for the program unless Qt
# draws its own Wayland title bar), on one line.
gl_stack_of() {
  grep -oE 'libEGL_mesa[^ ]*|libLLVM[^ ]*|swrast_dri[^ ]*' "/proc/$1/maps" | sort -u | tr '\n' ' ' || true
}
# resident_of PID: the process's resident memory, "34.1 MB".
resident_of() { awk '/VmRSS/ { printf "%.1f MB", $2 / 1024 }' "/proc/$1/status"; }

# drawing PID: the process used CPU in at least 4 of 10 tenths of a second in a row (for poll_until):
# the program drawing its frames, 40 a second, which it does only while a scenario runs (a repaint alone,
# of a click, takes one or two).
drawing() {
  local last now busy=0 _
  last=$(awk '{ print $14 + $15 }' "/proc/$1/stat") || return 1
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    sleep 0.1
    now=$(awk '{ print $14 + $15 }' "/proc/$1/stat") || return 1
    [ "$now" = "$last" ] || busy=$((busy + 1))
    last=$now
  done
  [ "$busy" -ge 4 ]
}

# thread_switches PID FILE: each thread of the process PID, its context switches so far (voluntary and
# not) and its name, one thread a line, into FILE. A thread wakes to run: this counts its wakeups.
thread_switches() {
  local task
  for task in /proc/"$1"/task/*; do
    awk -v tid="${task##*/}" '/^Name:/ { name = $2 } /ctxt_switches/ { n += $2 } END { print tid, n + 0, name }' \
      "$task/status" 2>/dev/null || true
  done >"$2"
}
# switches_between BEFORE AFTER: the context switches of all threads from one thread_switches file to
# a later one: a thread that ended meanwhile takes its count with it, one that started counts from 0.
switches_between() {
  awk 'NR == FNR { was[$1] = $2; next } { n += $2 - was[$1] } END { print n + 0 }' "$1" "$2"
}
# threads_woken BEFORE AFTER: the threads that woke from one thread_switches file to the later one,
# "name (id): count", on one line.
threads_woken() {
  awk 'NR == FNR { was[$1] = $2; next } $2 != was[$1] { printf "%s (%s): %d  ", $3, $1, $2 - was[$1] }' "$1" "$2"
}

# wait_idle PID SECONDS: waits until the process has used no CPU for 0.5 s (sampled every 0.1 s from
# /proc); returns 1 when it has not within SECONDS.
wait_idle() {
  local pid=$1 deadline=$(($(date +%s%N) + $2 * 1000000000)) last now quiet=0
  last=$(awk '{ print $14 + $15 }' "/proc/$pid/stat") || return 1
  while [ "$(date +%s%N)" -lt "$deadline" ]; do
    sleep 0.1
    now=$(awk '{ print $14 + $15 }' "/proc/$pid/stat") || return 1
    if [ "$now" = "$last" ]; then
      quiet=$((quiet + 1))
      [ "$quiet" -ge 5 ] && return 0
    else
      quiet=0
      last=$now
    fi
  done
  return 1
}

