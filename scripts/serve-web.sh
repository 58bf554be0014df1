#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the program for the browser in the Debian 13 root (scripts/debian13.sh scripts/build-web.sh:
# the first time also the root and Qt for WebAssembly; as root) and serves the page on this machine
# only: http://127.0.0.1:PORT/ (PORT: the first argument, else 8080). Ctrl+C stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
scripts/debian13.sh scripts/build-web.sh
# The root's build/ is this checkout's build/debian13/.
page=build/debian13/web/page
rm -rf "$page"
mkdir -p "$page"
unzip -q build/debian13/web/attrazione-*-web.zip -d "$page"
exec /usr/bin/python3 tests/web/serve.py "$(ls -d "$page"/attrazione-*-web)" "$port"
