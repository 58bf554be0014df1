#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Lints the scripts: shellcheck on every shell script (each followed into what it sources, as
# .shellcheckrc says), and every Python program compiled (python3 -m py_compile) and checked by
# pyflakes; and every source file names its licence (an SPDX line in its first two). Files git tracks
# and new ones it does not ignore. Usage: scripts/lint.sh
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t shell < <(git ls-files --cached --others --exclude-standard -- '*.sh' .ci/run)
mapfile -t python < <(git ls-files --cached --others --exclude-standard -- '*.py')
shellcheck "${shell[@]}"
# The compiled files go to a folder of their own, not beside the sources.
cache=$(mktemp -d)
trap 'rm -rf "$cache"' EXIT
PYTHONPYCACHEPREFIX=$cache python3 -m py_compile "${python[@]}"
pyflakes3 "${python[@]}"
mapfile -t sources < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.sh' '*.py' \
                         '*.cmake' '*CMakeLists.txt' '*.html.in' .ci/run)
unlicensed=()
for f in "${sources[@]}"; do
  head -n 2 "$f" | grep -q 'SPDX-License-Identifier: MIT' || unlicensed+=("$f")
done
if [ ${#unlicensed[@]} -gt 0 ]; then
  printf 'lint: no SPDX-License-Identifier line at the top of %s\n' "${unlicensed[@]}" >&2
  exit 1
fi
echo "lint: ${#shell[@]} shell scripts and ${#python[@]} Python programs clean"
