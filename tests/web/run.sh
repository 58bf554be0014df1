#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The browser build's tests: the core's tests under node (ctest in the build folder, with the pinned
# determinism hash), then the page unpacked from the zip and tried in Debian's headless Chromium and
# then in its Firefox ESR (tests/web/page_test.py), and heard through Orca in both on an X server
# (tests/web/screen_reader.sh). Usage: tests/web/run.sh [BUILD_FOLDER, default build/web] [ctest
# options]; PAGE_BROWSERS (chromium, firefox, or both as by default) picks them.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build/web}
shift || true

echo "== the core's tests under node"
ctest --test-dir "$build" --output-on-failure "$@"

echo "== the page in headless Chromium and Firefox ESR"
zip=$(ls "$build"/attrazione-*-web.zip)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
# Debian's Python, which has the packages the client needs (python3-websocket, python3-pil).
browsers=()
for name in ${PAGE_BROWSERS:-chromium firefox}; do
  browsers+=(--browser "$name")
done
/usr/bin/python3 "$here/tests/web/page_test.py" "$work"/attrazione-*-web "${browsers[@]}"

for browser in ${PAGE_BROWSERS:-chromium firefox}; do
  echo "== the page heard through Orca in $browser"
  "$here/tests/web/screen_reader.sh" "$work"/attrazione-*-web "$browser"
done
