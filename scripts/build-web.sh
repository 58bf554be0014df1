#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the program for the browser (WebAssembly) with Debian's emscripten, runs the core's tests
# under node, and makes what ships: build/web/attrazione-<version>-web.zip, a folder of static files
# that any web server can serve (scripts/serve-web.sh serves it on this machine).
# Installs what is missing first. Qt for WebAssembly is built once from Debian's source package into a
# cache outside the checkout (scripts/build-web-qt.sh); GoogleTest likewise, from Debian's source.
# Environment: ATTRAZIONE_CACHE (the cache folder), ATTRAZIONE_JOBS (parallel jobs).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh web
jobs=${ATTRAZIONE_JOBS:-$(nproc)}
export ATTRAZIONE_JOBS=$jobs
# shellcheck source=scripts/lib/cache.sh
. scripts/lib/cache.sh

{ read -r qt; read -r emsdk; } < <(scripts/build-web-qt.sh)
export EMSDK=$emsdk
# emscripten's JavaScript tools need Debian's node-acorn.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emscripten_cmake=$emsdk/upstream/emscripten/cmake/Modules/Platform/Emscripten.cmake

# GoogleTest from Debian's source, for the core's tests under node; no threads, as the program.
# The tests run under node as CMake's cross-compiling emulator, so ctest in build/web runs them as on
# Linux. Node's own fetch() would make emscripten 3.1.6's start-up fetch the .wasm as a URL, which
# fails for a file: without it, the start-up reads the file.
gtest=$(cached_gtest wasm "$(emcc --version | head -n 1)" -DCMAKE_TOOLCHAIN_FILE="$emscripten_cmake" \
        -Dgtest_disable_pthreads=ON)

build=build/web
# A build folder keeps the Qt it was first configured with: made anew when Qt's options, and so its
# cache folder, have changed.
if [ "$(cat "$build/qt-prefix" 2>/dev/null)" != "$qt" ]; then
  rm -rf "$build"
  mkdir -p "$build"
  echo "$qt" >"$build/qt-prefix"
fi
# Debian's Qt turns the automatic inclusion of plugins off by default; a static build needs it, or the
# wasm platform plugin is left out of the link and the page stays blank.
"$qt/bin/qt-cmake" -S . -B "$build" -G Ninja -DCMAKE_MAKE_PROGRAM="$(command -v ninja)" \
  -DCMAKE_BUILD_TYPE=Release -DATTRAZIONE_WERROR=ON -DATTRAZIONE_BUILD_TESTS=ON \
  -DQT_SKIP_AUTO_PLUGIN_INCLUSION=OFF \
  -DATTRAZIONE_BUILD_BENCH=OFF -DGTest_DIR="$gtest/lib/cmake/GTest" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node);--no-experimental-fetch" >/dev/null
cmake --build "$build" --parallel "$jobs"
ls -l "$build"/attrazione-*-web.zip
