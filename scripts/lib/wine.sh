# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the scripts that run Windows programs under wine: start_wine_prefix, stop_wine.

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
