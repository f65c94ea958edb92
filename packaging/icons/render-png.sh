#!/usr/bin/env bash
# Renders the PNG sizes of the icons from their SVG drawings into hicolor/NxN/ (run after changing
# an SVG; needs rsvg-convert, Debian librsvg2-bin). The PNGs are kept in the repository so that a
# build needs no SVG renderer.
set -euo pipefail
cd "$(dirname "$0")"
for svg in *.svg; do
  for size in 16 24 32 48 64 128 256; do
    mkdir -p "hicolor/${size}x${size}"
    rsvg-convert --width "$size" --height "$size" "$svg" --output "hicolor/${size}x${size}/${svg%.svg}.png"
  done
done
