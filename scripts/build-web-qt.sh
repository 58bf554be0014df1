#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Qt for WebAssembly (qtbase, static: core, gui, widgets and the wasm platform plugin) with
# Debian's emscripten from Debian's own source package of the Qt this machine has, once, into a cache
# outside the checkout; later runs find it there. Prints the installed prefix, then the folder that
# stands in for an emscripten SDK (progress goes to standard error).
#
# The cache: ATTRAZIONE_CACHE, else ${XDG_CACHE_HOME:-~/.cache}/attrazione. One folder per Qt version,
# emscripten version and set of options (their hash is in its name), complete once it holds .complete.
# Jobs: ATTRAZIONE_JOBS, else the number of processors.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib/cache.sh
. "$here/scripts/lib/cache.sh"
cache=$(qt_cache_dir)
jobs=${ATTRAZIONE_JOBS:-$(nproc)}

# The host tools (moc, rcc, uic) come from Debian's Qt, so the source must be the same version.
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
em_version=$(dpkg-query -W -f='${Version}' emscripten)
host_cmake=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)/cmake

options=(
  -release -opensource -confirm-license -static
  -platform wasm-emscripten
  -nomake examples -nomake tests
  # The browser's main thread runs the program; no worker threads, so no SharedArrayBuffer and none of
  # the headers a page needs for it.
  -no-feature-thread
  # Only what the program uses.
  -no-feature-network -no-feature-sql -no-feature-xml -no-feature-concurrent -no-feature-printsupport
  -no-feature-testlib -no-dbus -no-icu -no-feature-zstd
  -no-feature-jpeg -no-feature-gif
  # The download: Qt's code compiled for size (the program's own keeps its -O3), and the widgets,
  # formats and dialogs the program never shows left out (with the program linked at -Oz, the .wasm
  # 4.97 MB gzipped before, 3.36 after; the page's pictures are the same, pixel for pixel).
  -optimize-size
  -no-feature-style-stylesheet -no-feature-graphicsview -no-feature-itemviews -no-feature-mainwindow
  -no-feature-mdiarea -no-feature-tabbar -no-feature-toolbox -no-feature-textedit -no-feature-dial
  -no-feature-lcdnumber -no-feature-splashscreen -no-feature-keysequenceedit -no-feature-commandlinkbutton
  -no-feature-colordialog -no-feature-wizard -no-feature-progressdialog -no-feature-systemtrayicon
  -no-feature-pdf -no-feature-textmarkdownreader -no-feature-textmarkdownwriter -no-feature-textodfwriter
  -no-feature-movie -no-feature-imageformat_ppm -no-feature-imageformat_xbm -no-feature-sha3-fast
)
# Qt's sources compiled a batch of files at a time, for a fifth to a quarter less processor time.
# Qt 6.4's configure has no such option.
case $qt_version in
  6.4.*) ;;
  *) options+=(-unity-build) ;;
esac
key=$({ echo "$qt_version" "$em_version"; printf '%s\n' "${options[@]}"; } | sha256sum | cut -c1-12)
prefix=$cache/qt-${qt_version%%+*}-wasm-$key
emsdk=$cache/emsdk-${em_version%%~*}

# Qt's wasm build looks for an emscripten SDK's layout: $EMSDK/.emscripten naming the root below $EMSDK,
# and the root holding emcc beside emcc.py. Debian's package lays them out elsewhere, so a folder of
# links in that shape stands in for it.
make_emsdk() {
  [ -e "$emsdk/.complete" ] && return 0
  rm -rf "$emsdk.tmp"
  local root=$emsdk.tmp/upstream/emscripten entry tool
  mkdir -p "$root"
  for entry in /usr/share/emscripten/* /usr/share/emscripten/.emscripten; do
    ln -s "$entry" "$root/"
  done
  # Debian 12 keeps the tools' commands in /usr/bin only; Debian 13 has them in the root already.
  for tool in /usr/bin/em*; do
    [ -e "/usr/share/emscripten/$(basename "$tool").py" ] && [ ! -e "$root/$(basename "$tool")" ] &&
      ln -s "$tool" "$root/"
  done
  echo "EMSCRIPTEN_ROOT = emsdk_path + '/upstream/emscripten'" >"$emsdk.tmp/.emscripten"
  touch "$emsdk.tmp/.complete"
  rm -rf "$emsdk"
  mv "$emsdk.tmp" "$emsdk"
}

if qt_cache_lock "$prefix"; then
  make_emsdk
  echo "Qt for WebAssembly: cached in $prefix" >&2
  echo "$prefix"
  echo "$emsdk"
  exit 0
fi
make_emsdk
export EMSDK=$emsdk
# emscripten's JavaScript tools need Debian's node-acorn.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

work=$cache/qt-build-$key
qt_build "Qt for WebAssembly" "$qt_version" "$work" "$prefix" "$jobs" "${options[@]}" -- \
  -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" -DCMAKE_MAKE_PROGRAM="$(command -v ninja)"
# The fonts Qt embeds in every program for the browser: DejaVu's, and before Qt 6.8 Bitstream Vera's.
cat "$work/src/src/3rdparty/wasm/DEJAVU-LICENSE" >"$prefix/fonts-licences.txt"
[ ! -f "$work/src/src/3rdparty/wasm/VERA-LICENSE" ] ||
  cat "$work/src/src/3rdparty/wasm/VERA-LICENSE" >>"$prefix/fonts-licences.txt"
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
echo "$emsdk"
