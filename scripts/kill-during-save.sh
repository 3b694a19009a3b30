#!/usr/bin/env bash
# The kill -9 during saves loop at full length (the test command runs 200 trials):
#   bash scripts/kill-during-save.sh [TRIALS]   (default 1000; after scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
VOLMAR_KILL_TRIALS=${1:-1000} VOLMAR_BIN_DIR="${VOLMAR_BIN_DIR:-$PWD/build/release/bin}" \
  npx vitest run --config vitest.e2e.config.ts tests/e2e/serve-kill-during-save.test.ts
