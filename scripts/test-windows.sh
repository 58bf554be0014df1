#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows part of scripts/test.sh, for the Debian 13 root (scripts/debian13.sh runs it there: Qt
# 6.8 built for Windows, MinGW-w64 with GCC 14, wine 10 and its UI Automation): the Windows build
# (scripts/build-windows.sh), its tests under wine, its end-to-end tests and the UI Automation test.
# These drive the window from the controls' places that a Linux build writes (controls.sh) and compare
# the panel with the Linux program's: both come from the root's own release build, made here.
# Usage: scripts/test-windows.sh [CTEST_ARG...]   (passed to the tests under wine, e.g. -j4)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-windows.sh
jobs=${ATTRAZIONE_JOBS:-$(nproc)}
cmake --preset release -DATTRAZIONE_WERROR=ON -DATTRAZIONE_BUILD_TESTS=ON -DATTRAZIONE_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release -j"$jobs" --target attrazione controls_sh
tests/windows/run-tests.sh build/windows "$@"
export ATTRAZIONE_CONTROLS=build/release/controls.sh
tests/windows/e2e.sh build/windows/attrazione-*-win64-setup.exe build/windows/attrazione-*-win64.zip \
  build/release/app/attrazione
tests/windows/desktop_e2e.sh build/windows/attrazione-*-win64.zip
tests/windows/uia_e2e.sh build/windows/attrazione-*-win64.zip
tests/windows/asleep_e2e.sh build/windows/attrazione-*-win64.zip
