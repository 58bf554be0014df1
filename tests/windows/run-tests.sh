#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the tests built for Windows (build/windows unless given) under wine, in a private wine prefix
# made for this run: the core tests, the pinned run among them, and the widget tests on Qt's offscreen
# platform. Usage: tests/windows/run-tests.sh [BUILD_DIR] [CTEST_ARG...]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build/windows}
shift || true
source "$here/scripts/lib/wine.sh"
work=$(mktemp -d)
trap 'stop_wine; rm -rf "$work"' EXIT
start_wine_prefix "$work/wine"
# A console program under wine needs no X server; the widget tests use Qt's offscreen platform.
unset DISPLAY WAYLAND_DISPLAY
# One server for the whole run, so each test's wine starts quickly and no two tests race to start one
# (the loser could end at once, without a word). wineboot's own server may still be lingering (its few
# seconds after the last client), when -p would refuse: so first wait for it to end.
wineserver -w
wineserver -p
ctest --test-dir "$build" --output-on-failure "$@"
