#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Qt for 64-bit Windows (qtbase: core, gui, widgets, test and the windows platform plugin) from
# Debian's own source package of the Qt this machine has, once, into a cache outside the checkout;
# later runs find it there. Prints the installed prefix (progress goes to standard error). What ships
# is built in the Debian 13 root (`scripts/debian13.sh scripts/build-windows-qt.sh`): Qt 6.8.2, with
# MinGW-w64's GCC 14; on Debian 12 itself the same script builds Qt 6.4.2.
#
# The cache: ATTRAZIONE_CACHE, else ${XDG_CACHE_HOME:-~/.cache}/attrazione. One folder per Qt version
# and set of options (their hash is in its name), complete once it holds .complete.
# Jobs: ATTRAZIONE_JOBS, else the number of processors.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib/cache.sh
. "$here/scripts/lib/cache.sh"
cache=$(qt_cache_dir)
jobs=${ATTRAZIONE_JOBS:-$(nproc)}
toolchain=$here/packaging/windows/mingw-w64-x86_64.cmake

# The host tools (moc, rcc, uic) come from Debian's Qt, so the source must be the same version.
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
host_cmake=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)/cmake

options=(
  -release -opensource -confirm-license -shared
  -xplatform win32-g++
  -nomake examples -nomake tests
  # Only what the program and its tests use.
  -no-feature-network -no-feature-sql -no-feature-xml -no-feature-concurrent -no-feature-printsupport
  -no-dbus -no-opengl -no-feature-vulkan -no-icu -no-feature-zstd
  -no-feature-jpeg -no-feature-gif -no-feature-androiddeployqt
  # Debian's repacked source leaves out wintab.h, which tablet input on Windows needs.
  -no-feature-tabletevent
)
# Qt's sources compiled a batch of files at a time, for a fifth to a quarter less processor time.
# Qt 6.4's configure has no such option.
case $qt_version in
  6.4.*) ;;
  *) options+=(-unity-build) ;;
esac
# The program draws text with Qt's FreeType engine, so neither Direct2D nor DirectWrite 3 is used. Qt
# 6.4 builds its DirectWrite 3 font database only along with Direct2D, yet its Windows plugin needs it
# whenever DirectWrite 3 is on: both off. Qt 6.8 compiles its font database's DirectWrite file loader
# only along with Direct2D, yet uses it whenever DirectWrite is on (with Direct2D off it does not
# build): its defaults.
case $qt_version in
  6.4.*) options+=(-no-feature-direct2d -no-feature-directwrite3) ;;
esac
# Qt's own copies, since Windows has none of these.
options+=(-qt-zlib -qt-libpng -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion)
compiler=$(x86_64-w64-mingw32-g++-posix -dumpfullversion 2>/dev/null || echo none)
key=$({ echo "$qt_version" "$compiler"; printf '%s\n' "${options[@]}"; cat "$toolchain"; } | sha256sum | cut -c1-12)
prefix=$cache/qt-${qt_version%%+*}-win64-$key

if qt_cache_lock "$prefix"; then
  echo "Qt for Windows: cached in $prefix" >&2
  echo "$prefix"
  exit 0
fi

work=$cache/qt-build-$key
qt_build "Qt for Windows" "$qt_version" "$work" "$prefix" "$jobs" "${options[@]}" -- \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH_CMAKE_DIR="$host_cmake"
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
