#!/usr/bin/env bash
# Draws Volmar's icon (assets/VolmarIcon.svg, the editor's node panel with two wired
# nodes) at the sizes desktops ask for: <out>/<N>.png for N in 16 to 512, and <out>/volmar.ico
# (16 to 256) for the Windows programs. Needs rsvg-convert (librsvg2-bin) and ImageMagick.
set -euo pipefail
svg="$(cd "$(dirname "$0")/.." && pwd)/assets/VolmarIcon.svg"
out=${1:?usage: render-icons.sh OUT_DIR}
mkdir -p "$out"
for size in 16 24 32 48 64 128 256 512; do
  rsvg-convert --width "$size" --height "$size" --format png --output "$out/$size.png" "$svg"
done
convert "$out"/{16,24,32,48,64,128,256}.png "$out/volmar.ico"
