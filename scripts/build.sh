#!/usr/bin/env bash
# Builds the front end and the host (the CMake build runs the front-end build first).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release
