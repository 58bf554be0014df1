#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The browser build's tests: the core's tests under node (ctest in the build folder, with the pinned
# determinism hash), then the page unpacked from the zip and tried in Debian's headless Chromium
# (tests/web/page_test.py), and heard through Orca in Chromium and Firefox ESR on an X server
# (tests/web/screen_reader.sh).
# Usage: tests/web/run.sh [BUILD_FOLDER, default build/web] [ctest options]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build/web}
shift || true

echo "== the core's tests under node"
ctest --test-dir "$build" --output-on-failure "$@"

echo "== the page in headless Chromium"
zip=$(ls "$build"/attrazione-*-web.zip)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
# Debian's Python, which has the packages the client needs (python3-websocket, python3-pil).
/usr/bin/python3 "$here/tests/web/page_test.py" "$work"/attrazione-*-web

for browser in chromium firefox; do
  echo "== the page heard through Orca in $browser"
  "$here/tests/web/screen_reader.sh" "$work"/attrazione-*-web "$browser"
done
