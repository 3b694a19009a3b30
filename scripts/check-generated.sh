#!/usr/bin/env bash
# Runs the batch of random generated projects on its own: every shader through glslang, every
# program through cargo check against the stand-in crates, the first --real N (4) against the
# real crates too. A failure in the test command names its seed; --seed N runs that same batch
# again, --size N sets how many slates it holds.
set -euo pipefail
cd "$(dirname "$0")/.."

seed=""
size=""
real=""
while [ $# -gt 0 ]; do
  case "$1" in
    --seed) seed="${2:?--seed needs a number}"; shift 2 ;;
    --size) size="${2:?--size needs a number}"; shift 2 ;;
    --real) real="${2:?--real needs a number}"; shift 2 ;;
    *) echo "usage: $0 [--seed N] [--size N] [--real N]" >&2; exit 2 ;;
  esac
done
VOLMAR_BATCH_SEED="$seed" VOLMAR_BATCH_SIZE="$size" VOLMAR_BATCH_REAL="$real" exec npx vitest run editor/codegen/generatedBatch.test.ts
