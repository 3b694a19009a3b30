#!/usr/bin/env bash
# Draws the page's images from the SVG below into assets/. Not part of the build: the PNGs are
# committed, so only someone changing a picture needs rsvg-convert (Debian: librsvg2-bin).
# Each picture keeps the aspect ratio of the product's artwork at a smaller pixel size.
set -euo pipefail
cd "$(dirname "$0")/../assets"

render() { # name width height (SVG on stdin, drawn in a viewBox of the artwork's full size)
  rsvg-convert --width "$2" --height "$3" --format png --output "$1" /dev/stdin
}

# Node body: near-black dark-blue panel, rounded corners, thin light grey rim, transparent outside.
render NodeSmall.png 474 237 <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1897 949">
  <defs>
    <linearGradient id="body" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#141a2b"/>
      <stop offset="1" stop-color="#070a13"/>
    </linearGradient>
  </defs>
  <rect x="12" y="12" width="1873" height="925" rx="96" fill="url(#body)"
        stroke="#b9bec8" stroke-opacity="0.8" stroke-width="10"/>
  <rect x="40" y="40" width="1817" height="869" rx="72" fill="none"
        stroke="#ffffff" stroke-opacity="0.05" stroke-width="6"/>
</svg>
SVG
cp NodeSmall.png Small.png

# Workspace backdrop: dark floor with a faint glow in the middle and a fine grid.
render QuibBack.png 948 480 <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4740 2400">
  <defs>
    <radialGradient id="glow" cx="0.5" cy="0.45" r="0.7">
      <stop offset="0" stop-color="#161c2a"/>
      <stop offset="1" stop-color="#07080c"/>
    </radialGradient>
    <pattern id="grid" width="200" height="200" patternUnits="userSpaceOnUse">
      <path d="M200 0H0V200" fill="none" stroke="#ffffff" stroke-opacity="0.035" stroke-width="6"/>
    </pattern>
  </defs>
  <rect width="4740" height="2400" fill="url(#glow)"/>
  <rect width="4740" height="2400" fill="url(#grid)"/>
</svg>
SVG

# Lateral panel: a tall dark frame with a lighter rim and an inner bevel. The bevel stays within
# about 20 px of the edge up to 2560 x 1440, clear of the slate indicators 35 px in.
render Lateral.png 558 1292 <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1673 3874">
  <defs>
    <linearGradient id="panel" x1="0" y1="0" x2="1" y2="1">
      <stop offset="0" stop-color="#1b2030"/>
      <stop offset="1" stop-color="#0b0d14"/>
    </linearGradient>
  </defs>
  <rect x="24" y="24" width="1625" height="3826" rx="120" fill="url(#panel)"
        stroke="#9aa0ab" stroke-opacity="0.7" stroke-width="24"/>
  <rect x="60" y="60" width="1553" height="3754" rx="96" fill="#000000" fill-opacity="0.25"
        stroke="#ffffff" stroke-opacity="0.06" stroke-width="12"/>
</svg>
SVG

# Enlarged slate: a large dark screen inside a heavy frame. The page stretches it over the slate
# and lays the project bar and the graph area out on the screen, so the screen's edges (231 and
# 233 units in, 4 % and 6 % of the picture) and its corner radius (80) are also in shell.css.
# The rim stays clearly lighter than the screen all round: the layout test finds the screen in
# this picture by that contrast. Drawn at a third of the artwork's size so it stays sharp on
# large windows.
render HugeSlateDarker.png 1925 1293 <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 5775 3880">
  <defs>
    <linearGradient id="frame" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#2c313d"/>
      <stop offset="1" stop-color="#181b23"/>
    </linearGradient>
  </defs>
  <rect x="30" y="30" width="5715" height="3820" rx="220" fill="url(#frame)"
        stroke="#8d939e" stroke-opacity="0.6" stroke-width="30"/>
  <rect x="221" y="223" width="5333" height="3434" rx="90" fill="none"
        stroke="#ffffff" stroke-opacity="0.07" stroke-width="20"/>
  <rect x="231" y="233" width="5313" height="3414" rx="80" fill="#080a0f"/>
  <rect x="246" y="248" width="5283" height="3384" rx="65" fill="none"
        stroke="#000000" stroke-opacity="0.6" stroke-width="30"/>
</svg>
SVG
