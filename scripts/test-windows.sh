#!/usr/bin/env bash
# The Windows layer: cross-builds the host with mingw-w64, then runs the host's GoogleTest
# suite, an HTTP smoke of volmar-serve.exe and the launcher's test (volmar.exe with a stand-in
# browser) under Wine, in a prefix inside build/windows.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build-windows.sh

export WINEPREFIX="$PWD/build/windows/wine" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no prompts to install Mono or Gecko
unset DISPLAY WAYLAND_DISPLAY

# The prefix is made once (10 s on an idle machine, a minute on a busy one); one left half
# made by an interrupted run is made anew.
if [ ! -f "$WINEPREFIX/.volmar-ready" ]; then
  echo "test-windows: creating the Wine prefix"
  rm -rf "$WINEPREFIX"
  timeout 600 wineboot --init >/dev/null 2>&1
  timeout 300 wineserver --wait
  touch "$WINEPREFIX/.volmar-ready"
fi

# One wineserver for the whole run: each test program then starts in about a second instead
# of waiting for a server of its own. Wine's own background programs (services, device
# manager) start with the first program and live as long as the server: started here, away
# from the test runner's pipes, which they would otherwise hold open after a test has ended.
wineserver --persistent
trap 'wineserver --kill >/dev/null 2>&1 || true' EXIT
timeout 300 wineboot >/dev/null 2>&1 </dev/null

ctest --preset windows -j2
node tests/windows/serve-smoke.mjs build/windows/bin/volmar-serve.exe
node tests/windows/launcher-smoke.mjs build/windows/bin
