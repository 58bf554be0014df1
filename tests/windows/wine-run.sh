#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a program built for Windows under wine: CMake's cross-compiling emulator for the tests, so ctest
# and GoogleTest's test discovery work as on Linux. Usage: wine-run.sh QT_BIN_DIR PROGRAM.exe [ARG...]
# The Windows DLLs come from Qt's bin folder and the cross compiler's folders, through WINEPATH.
# The caller owns the wine prefix (tests/windows/run-tests.sh makes a private one): WINEPREFIX must be
# set and the prefix made, so that no test ever writes to ~/.wine.
set -euo pipefail
qt_bin=$1
shift
if [ -z "${WINEPREFIX:-}" ] || [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "wine-run.sh: set WINEPREFIX to a prefix made by tests/windows/run-tests.sh (wineboot)" >&2
  exit 2
fi
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
winpath() { echo "Z:${1//\//\\}"; }
WINEPATH="$(winpath "$qt_bin");$(winpath "$gcc_dir");$(winpath /usr/x86_64-w64-mingw32/lib)"
export WINEPATH
export WINEDEBUG=${WINEDEBUG:--all}
# No downloads of wine-mono or wine-gecko, which nothing here uses.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# The program's output goes through files: the wine services that its start may launch (and that live
# as long as the wine server) inherit its standard output, and a pipe held by them would never close
# for the test runner that reads it.
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
set +e
wine "$@" >"$out" 2>"$err" </dev/null
status=$?
set -e
cat "$out"
cat "$err" >&2
# A program that wine could not start says nothing itself.
[ "$status" -eq 0 ] || echo "wine-run.sh: wine $* ended with code $status" >&2
exit "$status"
