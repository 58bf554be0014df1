# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# shellcheck disable=SC2034 # its functions set variables for the scripts that source it
# Sourced by the scripts that listen to the program through a real screen reader: start_session_bus,
# start_a11y_bus, start_speech, start_orca, spoken, wait_spoken, orca_gone, expect, settle, keys. Each
# keeps its files in `work` (make_work_dir, from e2e.sh) and sets the process id that the caller stops
# on exit (stop_on_exit): bus_pid, launcher_pid, speechd_pid, orca_pid.

# start_session_bus: a D-Bus session of our own; exports DBUS_SESSION_BUS_ADDRESS.
# shellcheck disable=SC2154 # work is make_work_dir's
start_session_bus() {
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/bus" --print-address=3 \
    3>"$work/bus-address" 2>"$work/bus.log" &
  bus_pid=$!
  poll_until 10 test -s "$work/bus-address" || { echo "the D-Bus session did not start" >&2; return 1; }
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus-address")
  export DBUS_SESSION_BUS_ADDRESS
}

# a11y_bus_address: prints the accessibility bus's address, as the launcher tells it on the session bus.
a11y_bus_address() {
  dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    2>/dev/null | tr -d ' '
}

# start_a11y_bus: the accessibility bus, started at once by its launcher; the registry daemon is
# started on it when first asked for.
start_a11y_bus() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/launcher.log" 2>&1 &
  launcher_pid=$!
  poll_until 10 a11y_bus_address_known || { echo "no accessibility bus" >&2; return 1; }
}
a11y_bus_address_known() {
  kill -0 "$launcher_pid" 2>/dev/null || return 1
  [ -n "$(a11y_bus_address)" ]
}

# start_speech: speech-dispatcher on a socket of our own, with one output module, generic, that writes
# each utterance as a line "LANGUAGE<TAB>TEXT" to $work/spoken instead of speaking it, in UTF-8 for
# every language Orca asks for (Orca 48 under LANG=C.UTF-8 asks for "c"; a language the module does not
# list gets ISO 8859-1). The null ALSA device stands in for a sound card the machine may not have.
start_speech() {
  local conf=$work/speechd
  mkdir -p "$conf/modules" "$work/speechd-log"
  : >"$work/spoken"
  cat >"$conf/speechd.conf" <<EOF
LogLevel 3
LogDir "$work/speechd-log"
AudioOutputMethod "alsa"
AudioALSADevice "null"
SymbolsPreproc "char"
SymbolsPreprocFile "symbols.dic"
SymbolsPreprocFile "orca.dic"
SymbolsPreprocFile "orca-chars.dic"
AddModule "generic" "sd_generic" "generic.conf"
DefaultModule generic
DefaultLanguage "en"
EOF
  cat >"$conf/modules/generic.conf" <<EOF
GenericExecuteSynth "printf '%s\\\\t%s\\\\n' \\'\$LANGUAGE\\' \\'\$DATA\\' >>$work/spoken"
GenericCmdDependency "printf"
GenericLanguage "en" "en" "utf-8"
GenericLanguage "it" "it" "utf-8"
GenericLanguage "c" "c" "utf-8"
AddVoice "en" "MALE1" "en"
AddVoice "it" "MALE1" "it"
EOF
  export SPEECHD_ADDRESS="unix_socket:$work/speechd.sock"
  speech-dispatcher --run-single --config-dir "$conf" --communication-method unix_socket \
    --socket-path "$work/speechd.sock" --timeout 0 >"$work/speechd.out" 2>&1 &
  speechd_pid=$!
  poll_until 10 test -S "$work/speechd.sock" && return 0
  echo "speech-dispatcher did not start (running: $(process_ended "$speechd_pid" && echo no || echo yes)); its log:" >&2
  cat "$work"/speechd-log/* >&2 2>/dev/null || true
  return 1
}

# start_orca [ENV...]: Orca with default settings of a fresh user, its debug log in $work/orca.log,
# run with the extra environment ENV (LANG=... for its own language).
# Orca's own launcher, /usr/bin/orca, counts as "another Orca" every process named orca of the user on
# the whole machine, not in this session: with --replace it kills them (another test's screen reader),
# without it, or when one starts meanwhile, it refuses ("Another screen reader process is already
# running"). Its launcher is run here as it is, those two steps left out: the single-instance check,
# and the process name "orca" that other launchers would find.
start_orca() {
  local launcher python
  launcher=$(command -v orca)
  # Its own Python, the one with pyatspi, not whichever python3 comes first on PATH.
  python=$(sed -n '1s/^#! *//p' "$launcher")
  mkdir -p "$work/orca-prefs"
  env "$@" "$python" -c '
import sys
launcher = sys.argv[1]
orca_bin = {"__name__": "orca_in_session", "__file__": launcher}
with open(launcher) as source:
    exec(compile(source.read(), launcher, "exec"), orca_bin)
orca_bin["otherOrcas"] = lambda: []
orca_bin["setProcessName"] = lambda name: None
sys.argv = sys.argv[1:]
sys.exit(orca_bin["main"]())
' "$launcher" --disable braille --disable braille-monitor --user-prefs "$work/orca-prefs" \
    --debug-file="$work/orca.log" >"$work/orca.out" 2>&1 &
  orca_pid=$!
}

# spoken: what speech-dispatcher was given to say so far, one utterance a line, the language dropped.
spoken() { cut -f2- "$work/spoken"; }

# wait_spoken SECONDS TEXT: waits until an utterance since the last mark (spoken_mark) contains TEXT;
# returns 1 when none has within SECONDS, or at once when Orca has stopped.
spoken_from=1
spoken_mark() { spoken_from=$(($(wc -l <"$work/spoken") + 1)); }
spoken_since_mark() { tail -n "+$spoken_from" "$work/spoken" | cut -f2-; }
heard_since_mark() { spoken_since_mark | grep -qF -- "$1"; }
wait_spoken() {
  poll_until "$1" heard_or_orca_gone "$2" && heard_since_mark "$2"
}
# heard_or_orca_gone TEXT: TEXT said since the mark, or Orca (orca_pid, when set) no longer running, as
# nothing more will be said then.
heard_or_orca_gone() {
  heard_since_mark "$1" || { [ -n "${orca_pid:-}" ] && ! kill -0 "$orca_pid" 2>/dev/null; }
}

# orca_gone: fails when Orca is no longer running, which explains why nothing more is said.
orca_gone() {
  kill -0 "$orca_pid" 2>/dev/null || fail "Orca has stopped: $(tail -n 3 "$work/orca.out")"
}

# expect WHAT TEXT...: waits for each TEXT, in order, among the utterances since the last mark, each
# within the caller's `deadline` (seconds); fails naming WHAT otherwise. Prints what was said.
# shellcheck disable=SC2154 # deadline is the caller's
expect() {
  local what=$1 text
  shift
  for text in "$@"; do
    wait_spoken "$deadline" "$text" || { orca_gone; fail "$what: not said: '$text'"; }
  done
  echo "$what:"
  spoken_since_mark | sed 's/^/    /'
}

# settle: waits until Orca has handled what came before (idle: wait_idle) before more keys go. Qt 6.4
# offers each key to the screen reader and waits 100 ms for its answer; when Orca is busy that runs out
# ("keyEventError"), and Qt then hands every key still waiting to the widget that had the focus when it
# was pressed: a Return typed just after a Tab goes to the field the Tab left, and nothing is said.
# shellcheck disable=SC2154 # deadline is the caller's
settle() {
  wait_idle "$orca_pid" "$deadline" 2>/dev/null || { orca_gone; fail "Orca stays busy"; }
}
# keys KEY...: presses the keys on the focused window; the next expect reads what they made Orca say.
keys() {
  settle
  spoken_mark
  xdotool key --clearmodifiers "$@"
}
