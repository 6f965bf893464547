#!/usr/bin/env bash
# Renders the PNG sizes of the icon from its SVG (run after changing it; the
# PNGs are kept in the repository so that building needs no SVG renderer).
# Needs rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" io.github.vandrel.Vandrel.svg -o "vandrel-$size.png"
done
