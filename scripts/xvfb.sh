#!/usr/bin/env bash
# Runs a command on a display of its own (Xvfb, 1600x1000), with XDG folders of its own under the
# given work folder, as the desktop smoke and the desktop benchmarks start their windows.
# Usage: bash scripts/xvfb.sh WORK COMMAND...
set -euo pipefail
work=$1
shift
mkdir -p "$work/data" "$work/cache" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config" \
  XDG_RUNTIME_DIR="$work/runtime" GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
# A random first display number keeps parallel runs on one machine from racing for the same one.
# -noreset: by default the server resets once its last client has left and refuses connections
# while it does, so a window started just after another one closed could fail to open the display
# (on a loaded machine, a third of quick reconnections did).
exec xvfb-run -a -n $((RANDOM % 400 + 100)) -s "-screen 0 1600x1000x24 -noreset" "$@"
