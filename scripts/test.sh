#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing (the desktops' recommended packages too), lints the scripts
# (scripts/lint.sh), builds with warnings as errors and runs every test: the whole suite under address
# and undefined-behaviour sanitizers (a debug build) and again in the release build (RelWithDebInfo,
# -O2: what ships; with a short soak); then clang-tidy and a short fuzz run; then the package made from
# that release build: validated, checked by lintian, installed and started under Xvfb; then the package
# made again from a clone in another folder, which must be the same bytes; then, in a Debian 13 root
# (scripts/debian13.sh), the debug suite, clang-tidy and the package's checks; then, in that root too,
# the browser build (scripts/build-web.sh), the core's tests under node and the page in headless
# Chromium and Firefox ESR; last, there as well, the Windows build, its tests under wine, its
# end-to-end tests and its UI Automation test (scripts/test-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
# The Debian 13 root first, made once and kept in the cache, with the same packages as here; its builds
# are the host's build/debian13/. Its Qt, compilers, desktops and lintian are Debian 13's.
scripts/debian13.sh scripts/install-deps.sh test
jobs=$(nproc)
began=$(date +%s)

# With an empty cache the two Qt builds (for Windows and for the browser) are the longest steps. They
# start now at the lowest priority, on the processor time the installs and tests below leave idle; the
# browser and Windows steps then wait for them on the cache's lock, and build themselves what a failed
# one left. With the cache full they end at once.
mkdir -p build
qt_builds=()
for qt_build in build-windows-qt build-web-qt; do
  # Both Qt builds are made in the Debian 13 root, where the browser and Windows parts run. Each is a
  # session of its own, so that it can be stopped whole; where the kernel shares the processors out
  # between sessions first (autogroup), a niceness counts only inside its session, so the session's
  # own is lowered too.
  setsid bash -c 'echo 19 >/proc/self/autogroup 2>/dev/null; exec nice -n 19 "$@"' qt-build \
    scripts/debian13.sh "scripts/$qt_build.sh" >"build/$qt_build.log" 2>&1 &
  qt_builds+=("$!")
done
stop_qt_builds() {
  local pid
  for pid in "${qt_builds[@]}"; do
    kill -- "-$pid" 2>/dev/null || true
  done
}
trap stop_qt_builds EXIT

scripts/install-deps.sh test
# And what desktops as users install them add (Qt's GTK theme, the portals, ibus, other sans fonts), here
# and in the root: the tests then meet the machine most users have; those that depend on a minimal
# machine's conditions set them up themselves (a fontconfig file with DejaVu Sans alone, a session bus
# of their own).
scripts/install-deps.sh desktop
scripts/debian13.sh scripts/install-deps.sh desktop

echo "== lint: shellcheck, and the Python programs compiled and checked by pyflakes"
scripts/lint.sh

# The plain debug build's suite runs in the Debian 13 root below; here the sanitizers' build (a debug
# build too) and the release build, which also builds the benchmarks with this release's Google
# Benchmark and runs the soak, shortened (ctest label bench), and makes the package.
for preset in asan release; do
  echo "== $preset"
  options=(-DATTRAZIONE_WERROR=ON -DATTRAZIONE_BUILD_TESTS=ON)
  [ "$preset" = release ] && options+=(-DATTRAZIONE_BUILD_BENCH=ON)
  cmake --preset "$preset" "${options[@]}" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  ctest --preset "$preset" -j"$jobs"
done

echo "== clang-tidy, on the release build's files (the benchmarks' too)"
scripts/tidy.sh build/release

echo "== fuzz the options, 60 s"
tests/fuzz/run.sh 60

echo "== package, from the release build"
packaging/check-package.sh build/release build/release/tests/e2e/x11_close

echo "== reproducible package"
packaging/check-reproducible.sh build/release/attrazione_*.deb

echo "== Debian 13, in its root: the debug suite, clang-tidy, the package"
debian13_began=$(date +%s)
scripts/debian13.sh cmake --preset debug -DATTRAZIONE_WERROR=ON -DATTRAZIONE_BUILD_TESTS=ON \
  -DATTRAZIONE_BUILD_BENCH=ON >/dev/null
scripts/debian13.sh cmake --build --preset debug -j"$jobs"
scripts/debian13.sh ctest --preset debug -j"$jobs"
scripts/debian13.sh scripts/tidy.sh build/debug
# The package's build alone (the program and its documents); the debug build's helper closes the window.
scripts/debian13.sh cmake --preset release -DATTRAZIONE_WERROR=ON -DATTRAZIONE_BUILD_TESTS=OFF \
  -DATTRAZIONE_BUILD_BENCH=OFF >/dev/null
scripts/debian13.sh cmake --build --preset release -j"$jobs"
scripts/debian13.sh packaging/check-package.sh build/release build/debug/tests/e2e/x11_close
echo "== Debian 13 took $(($(date +%s) - debian13_began)) s"

echo "== the browser: built for WebAssembly, the core's tests under node, the page in headless Chromium and Firefox ESR"
web_began=$(date +%s)
scripts/debian13.sh scripts/build-web.sh
scripts/debian13.sh tests/web/run.sh build/web -j"$jobs"
echo "== the browser took $(($(date +%s) - web_began)) s"

echo "== Windows: cross-built, packed, tested under wine 10 and read through UI Automation, in the Debian 13 root"
windows_began=$(date +%s)
scripts/debian13.sh scripts/test-windows.sh -j"$jobs"
echo "== Windows took $(($(date +%s) - windows_began)) s"

echo "== everything passed in $(($(date +%s) - began)) s"
