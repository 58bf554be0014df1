#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the release preset and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake --preset release -DATTRAZIONE_BUILD_TESTS=OFF -DATTRAZIONE_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release -j"$(nproc)" --target attrazione
exec build/release/app/attrazione "$@"
