#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the program for the browser (scripts/build-web.sh: the first time also Qt for WebAssembly,
# 10 to 20 minutes) and serves the page on this machine only: http://127.0.0.1:PORT/ (PORT: the first
# argument, else 8080). Ctrl+C stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
scripts/build-web.sh
page=build/web/page
rm -rf "$page"
mkdir -p "$page"
unzip -q build/web/attrazione-*-web.zip -d "$page"
exec /usr/bin/python3 tests/web/serve.py "$(ls -d "$page"/attrazione-*-web)" "$port"
