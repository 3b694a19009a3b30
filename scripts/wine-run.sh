#!/usr/bin/env bash
# Runs a Windows program under Wine in the build's own prefix (build/windows/wine), with no
# display and no Wine chatter on standard error. CMake's test runner uses it as the emulator.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$root/build/windows/wine}"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no prompts to install Mono or Gecko
unset DISPLAY WAYLAND_DISPLAY
exec wine "$@"
