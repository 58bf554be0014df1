#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Compares the Windows build's mathematics with Linux's: builds libm_values.cpp against a Linux build's
# libraries and a Windows build's, runs the first directly and the second under wine, and reports, per
# function, how many results differ and by how many units in the last place at most, and for each long
# run at 360 x 35 the first frame whose state differs.
# Usage: compare.sh LINUX_BUILD WINDOWS_BUILD [SAMPLES RUNS FRAMES]   (e.g. build/release build/windows)
set -euo pipefail
here=$(cd "$(dirname "$0")/../../.." && pwd)
linux=$(realpath "$1")
windows=$(realpath "$2")
shift 2
source "$here/scripts/lib/wine.sh"
work=$(mktemp -d)
trap 'stop_wine; rm -rf "$work"' EXIT
flags=(-std=c++20 -O2 -ffp-contract=off -I"$here")
libs() { echo "$1/tests/support/libfixtures.a $1/sim/libsim.a $1/platform/libplatform.a"; }
# shellcheck disable=SC2046
g++ "${flags[@]}" "$here/tests/windows/libm/libm_values.cpp" $(libs "$linux") -o "$work/linux"
# shellcheck disable=SC2046
x86_64-w64-mingw32-g++-posix "${flags[@]}" -static "$here/tests/windows/libm/libm_values.cpp" \
  $(libs "$windows") -fstack-protector-strong -o "$work/windows.exe"
"$work/linux" "$@" >"$work/linux.txt"
start_wine_prefix "$work/wine"
unset DISPLAY
wine "$work/windows.exe" "$@" 2>/dev/null | tr -d '\r' >"$work/windows.txt"
python3 "$here/tests/windows/libm/compare_values.py" "$work/linux.txt" "$work/windows.txt"
