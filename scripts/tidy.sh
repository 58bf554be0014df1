#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs clang-tidy (checks in .clang-tidy, every finding an error) over the program's own .cpp files that
# a build directory compiles, as its compile_commands.json gives them. Generated files are skipped.
# Usage: scripts/tidy.sh [BUILD_DIR [FOLDER...]]   (defaults: build/debug; sim platform ui app bench tests)
# Jobs: ATTRAZIONE_JOBS, else the number of processors.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

build=${1:-build/debug}
shift || true
folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(sim platform ui app bench tests)

db="$build/compile_commands.json"
if [ ! -f "$db" ]; then
  echo "tidy: no $db; configure that build first (CMAKE_EXPORT_COMPILE_COMMANDS is on)" >&2
  exit 1
fi

files=()
while IFS= read -r file; do
  for folder in "${folders[@]}"; do
    case "$file" in
      "$root/$folder/"*) files+=("$file"); break ;;
    esac
  done
done < <(grep -o '"file": *"[^"]*\.cpp"' "$db" | sed 's/^"file": *"//; s/"$//' | sort -u)

if [ ${#files[@]} -eq 0 ]; then
  echo "tidy: no files of ${folders[*]} in $db" >&2
  exit 1
fi
echo "tidy: ${#files[@]} files of ${folders[*]}"
# One clang-tidy per file, as many at once as there are jobs; g++-only warning flags are not errors; the
# assertions are seen as a debug build compiles them, whichever build's commands these are. The "N
# warnings generated" counts are of suppressed warnings in system and Qt headers: dropped.
set +e
printf '%s\0' "${files[@]}" |
  xargs -0 -n1 -P"${ATTRAZIONE_JOBS:-$(nproc)}" clang-tidy -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option \
    --extra-arg=-UNDEBUG 2>&1 |
  grep -v '^[0-9]* warnings\? generated\.$'
status=${PIPESTATUS[1]}
set -e
if [ "$status" -ne 0 ]; then
  echo "tidy: findings above" >&2
  exit 1
fi
echo "tidy: clean"
