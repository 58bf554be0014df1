#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the window icon's PNGs, and the Windows icon, from its SVG. Needs rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for side in 16 32 48; do
  rsvg-convert -w "$side" -h "$side" attrazione.svg -o "attrazione-$side.png"
done
# The Windows program's icon: the three PNGs and a 256-pixel one (stored as PNG inside). Needs
# ImageMagick's convert (Debian: imagemagick).
rsvg-convert -w 256 -h 256 attrazione.svg -o attrazione-256.tmp.png
convert attrazione-16.png attrazione-32.png attrazione-48.png attrazione-256.tmp.png attrazione.ico
rm attrazione-256.tmp.png
