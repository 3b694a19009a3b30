#!/usr/bin/env bash
# Runs the differential test on its own: random pixel programs through the live preview's worker
# and the reference evaluator. A failure in the test command names its seed; --seed N runs that
# same batch again, --size N sets how many programs it holds, --without a,b leaves constructs out
# (the names in editor/codegen/randomGraphs.ts). Needs the build (scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

seed=""
size=""
without=""
while [ $# -gt 0 ]; do
  case "$1" in
    --seed) seed="${2:?--seed needs a number}"; shift 2 ;;
    --size) size="${2:?--size needs a number}"; shift 2 ;;
    --without) without="${2:?--without needs construct names}"; shift 2 ;;
    *) echo "usage: $0 [--seed N] [--size N] [--without a,b]" >&2; exit 2 ;;
  esac
done
VOLMAR_BIN_DIR="${VOLMAR_BIN_DIR:-$PWD/build/release/bin}" VOLMAR_DIFFERENTIAL_SEED="$seed" \
  VOLMAR_DIFFERENTIAL_SIZE="$size" VOLMAR_DIFFERENTIAL_WITHOUT="$without" exec npx vitest run --config vitest.e2e.config.ts tests/e2e/differential.test.ts
