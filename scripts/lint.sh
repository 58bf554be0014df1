#!/usr/bin/env bash
# Lints the scripts: shellcheck on every shell script (each followed into what it sources, as
# .shellcheckrc says), and every Python program compiled (python3 -m py_compile) and checked by
# pyflakes. Files git tracks and new ones it does not ignore. Usage: scripts/lint.sh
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
echo "lint: ${#shell[@]} shell scripts and ${#python[@]} Python programs clean"
