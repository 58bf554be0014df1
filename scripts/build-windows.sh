#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-compiles the program and its tests for 64-bit Windows, on Debian, and makes what ships:
#   build/windows/attrazione-<version>-win64.zip        a folder that runs where it is unzipped
#   build/windows/attrazione-<version>-win64-setup.exe  the installer (NSIS; /S installs silently)
# Installs what is missing first. Qt for Windows is built once from Debian's source package into a
# cache outside the checkout (scripts/build-windows-qt.sh); GoogleTest likewise, from Debian's source.
# What ships and what the tests run on is built in the Debian 13 root, with its Qt 6.8.2:
# `scripts/debian13.sh scripts/build-windows.sh` (build/ there is the checkout's build/debian13/).
# Environment: ATTRAZIONE_CACHE (the cache folder), ATTRAZIONE_JOBS (parallel jobs).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/install-deps.sh windows
jobs=${ATTRAZIONE_JOBS:-$(nproc)}
export ATTRAZIONE_JOBS=$jobs
# shellcheck source=scripts/lib/cache.sh
. scripts/lib/cache.sh
toolchain=$root/packaging/windows/mingw-w64-x86_64.cmake

qt=$(scripts/build-windows-qt.sh | tail -n 1)

# GoogleTest from Debian's source, for the tests built for Windows.
gtest=$(cached_gtest win64 "$(x86_64-w64-mingw32-g++-posix -dumpfullversion)
$(cat "$toolchain")" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -Dgtest_disable_pthreads=OFF)

# The tests run under wine through tests/windows/wine-run.sh (CMake's cross-compiling emulator), so
# ctest in build/windows runs them as on Linux; the test lists are read when the tests run.
build=build/windows
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$qt;$gtest" -DQT_HOST_PATH=/usr \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DATTRAZIONE_WERROR=ON -DATTRAZIONE_BUILD_TESTS=ON \
  -DATTRAZIONE_BUILD_BENCH=OFF \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tests/windows/wine-run.sh;$qt/bin" \
  -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >/dev/null
cmake --build "$build" --parallel "$jobs"
(cd "$build" && cpack >/dev/null)
ls -l "$build"/attrazione-*-win64.zip "$build"/attrazione-*-win64-setup.exe
