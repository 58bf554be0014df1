#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the options fuzzer with clang (libFuzzer, address and undefined-behaviour sanitizers) from the
# project's own targets, then fuzzes for the given number of seconds (default 60).
# Usage: tests/fuzz/run.sh [SECONDS] [more libFuzzer flags...]
# New inputs collect in build/fuzz/corpus; the seeds in tests/fuzz/corpus are only read.
# A failure leaves its input as build/fuzz/crash-* (or leak-*, timeout-*); replay it with
#   build/fuzz/fuzz_options build/fuzz/crash-...
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${1:-60}
shift || true
out=build/fuzz
mkdir -p "$out/corpus"

cxx=${CXX_FUZZ:-clang++}
sanitize="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
echo "== building $out/fuzz_options with $cxx"
cmake -S . -B "$out" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_CXX_FLAGS="-g -O1 $sanitize" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DATTRAZIONE_WERROR=ON -DATTRAZIONE_BUILD_UI=OFF -DATTRAZIONE_BUILD_TESTS=OFF \
  -DATTRAZIONE_BUILD_BENCH=OFF -DATTRAZIONE_BUILD_FUZZ=ON >/dev/null
cmake --build "$out" --target fuzz_options -j4

echo "== fuzzing for ${seconds}s"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$out/fuzz_options" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -dict=tests/fuzz/options.dict -artifact_prefix="$out/" "$@" "$out/corpus" tests/fuzz/corpus
