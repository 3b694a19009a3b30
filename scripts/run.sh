#!/usr/bin/env bash
# Builds and opens the desktop window; with no display, starts browser mode instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/bin/volmar
fi
echo "No display: starting browser mode. Open the address below in a browser."
exec build/release/bin/volmar-serve
