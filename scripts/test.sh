#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test: the debug build, then
# the whole suite again under address and undefined-behaviour sanitizers; then clang-tidy, a short soak
# and a short fuzz run, and the package: validated, installed and started under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
jobs=$(nproc)

for preset in debug asan; do
  echo "== $preset"
  cmake --preset "$preset" -DATTRAZIONE_WERROR=ON >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  ctest --preset "$preset" -j"$jobs"
done

echo "== clang-tidy"
scripts/tidy.sh build/debug

echo "== soak, shortened"
build/debug/bench/soak/soak 5000 1000

echo "== fuzz the options, 60 s"
tests/fuzz/run.sh 60

echo "== package"
cmake --preset release -DATTRAZIONE_WERROR=ON -DATTRAZIONE_BUILD_TESTS=OFF -DATTRAZIONE_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release -j"$jobs"
packaging/check-package.sh build/release build/debug/tests/e2e/x11_close
