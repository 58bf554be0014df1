#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test: the debug build, then
# the whole suite again under address and undefined-behaviour sanitizers.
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
