# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the scripts that run Windows programs under wine: start_wine_prefix, stop_wine, and for
# the end-to-end tests (after e2e.sh and xvfb.sh) wine_test_setup and wine_test_start.

# start_wine_prefix DIR: makes a private 64-bit wine prefix in DIR (never ~/.wine) and exports what
# every wine call here relies on: no debug channels, and no wine-mono or wine-gecko (nothing here uses
# .NET or the HTML engine, and their installers would try to download them). wineboot can take long on
# a loaded machine: waits, polling, up to 180 s for the prefix and for the server to settle.
start_wine_prefix() {
  export WINEPREFIX=$1 WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
  mkdir -p "$WINEPREFIX"
  wineboot -i >"$WINEPREFIX.boot.log" 2>&1 &
  local boot=$!
  local deadline=$(($(date +%s) + 180))
  while kill -0 "$boot" 2>/dev/null || [ ! -f "$WINEPREFIX/system.reg" ]; do
    if [ "$(date +%s)" -ge "$deadline" ]; then
      echo "wineboot did not make $WINEPREFIX within 180 s:" >&2
      cat "$WINEPREFIX.boot.log" >&2
      return 1
    fi
    sleep 0.2
  done
  wait "$boot" || { cat "$WINEPREFIX.boot.log" >&2; return 1; }
}

# stop_wine: ends every process of the prefix in WINEPREFIX and its wine server.
stop_wine() {
  [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] || return 0
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}

# wine_test_setup TOOL...: how an end-to-end test of the Windows program begins: the tools it needs
# (Xvfb, wine, unzip, xdotool and TOOL...), the controls' places, the work folder (`work`),
# and on its end the program (app_pid) and the X server stopped, wine ended on a failure, the program's
# output shown.
wine_test_setup() {
  require_tools Xvfb wine wineserver unzip xdotool "$@"
  load_controls
  make_work_dir
  stop_on_exit app_pid xvfb_pid
  on_failure stop_wine
  # shellcheck disable=SC2154 # work is make_work_dir's (e2e.sh)
  show_on_failure "$work/app.log" "program output" 40
}

# unpack_program ZIP FOLDER: the zip unpacked into FOLDER; prints the path of the program in it, and
# fails the test where the zip has none.
unpack_program() {
  local exe
  mkdir -p "$2"
  unzip -q "$1" -d "$2"
  exe=$(find "$2" -name attrazione.exe)
  [ -n "$exe" ] || fail "no attrazione.exe in $1"
  echo "$exe"
}

# wine_test_start: a fresh wine prefix in the work folder (WINEPREFIX), after the test's X server has
# started; wine ends with the test.
wine_test_start() {
  start_wine_prefix "$work/wine" || fail "no wine prefix"
  trap 'stop_wine; e2e_cleanup' EXIT
}
