#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Line and branch coverage of the conversions and the options check by the fuzz corpus: the seeds in
# tests/fuzz/corpus plus what tests/fuzz/run.sh collected in build/fuzz/corpus. Needs llvm-cov and
# llvm-profdata of clang's own version: Debian's llvm, which goes with its clang.
# Usage: tests/fuzz/coverage.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

out=build/fuzz-coverage
rm -rf "$out"
mkdir -p "$out" build/fuzz/corpus
llvm_cov=$(command -v llvm-cov) || { echo "coverage: no llvm-cov (scripts/install-deps.sh test)" >&2; exit 1; }
llvm_profdata=$(command -v llvm-profdata) || { echo "coverage: no llvm-profdata" >&2; exit 1; }

cmake -S . -B "$out" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-O0 -fsanitize=fuzzer-no-link -fprofile-instr-generate -fcoverage-mapping" \
  -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" -DATTRAZIONE_BUILD_UI=OFF \
  -DATTRAZIONE_BUILD_TESTS=OFF -DATTRAZIONE_BUILD_BENCH=OFF -DATTRAZIONE_BUILD_FUZZ=ON >/dev/null
cmake --build "$out" --target fuzz_options -j4
# -runs=0 only executes the corpus, without fuzzing.
LLVM_PROFILE_FILE="$out/run.profraw" "$out/fuzz_options" -runs=0 build/fuzz/corpus tests/fuzz/corpus \
  2>"$out/run.log"
"$llvm_profdata" merge -sparse "$out/run.profraw" -o "$out/run.profdata"
echo "corpus: $(find build/fuzz/corpus tests/fuzz/corpus -type f | wc -l) inputs"
"$llvm_cov" report "$out/fuzz_options" -instr-profile="$out/run.profdata" \
  platform/text_number.cpp sim/options.cpp
