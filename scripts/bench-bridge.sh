#!/usr/bin/env bash
# Bridge round trips (a benchmark, not a test: it prints figures and never fails on a number):
#   browser mode: one kept-alive connection from Node, Chromium's fetch in the served page, and
#     the same connection while 64 slow clients trickle their headers;
#   the desktop window: message to reply from the editor's page in a real WebKitGTK view
#     under Xvfb (volmar_desktop_bridge_bench);
#   the HTTP library comparison: volmar-serve against volmar-serve-mhd (libmicrohttpd) with
#     the same clients, alone, with 64 slow or idle clients, and with 600 trickling clients.
# Usage: bash scripts/bench-bridge.sh  (after scripts/build.sh; CALLS=N sets the calls per figure)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${VOLMAR_BIN_DIR:-$PWD/build/release/bin}
export VOLMAR_BIN_DIR=$bin

echo "== browser mode (volmar-serve)"
node tests/e2e/run-bench.mjs tests/e2e/bridge-bench.ts runBridgeBenchmark

echo "== desktop window"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/app"
cp "$bin/volmar_desktop_bridge_bench" "$work/app/"
bash scripts/xvfb.sh "$work" "$work/app/volmar_desktop_bridge_bench" "${CALLS:-500}"

echo "== HTTP libraries"
if [ -x "$bin/volmar-serve-mhd" ]; then
  node tests/e2e/run-bench.mjs tests/e2e/bridge-bench.ts compareHttpServers
else
  echo "volmar-serve-mhd was not built (libmicrohttpd-dev missing)"
fi
