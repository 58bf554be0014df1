#!/usr/bin/env bash
# Renders the window icon's PNGs from its SVG. Needs rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for side in 16 32 48; do
  rsvg-convert -w "$side" -h "$side" attrazione.svg -o "attrazione-$side.png"
done
