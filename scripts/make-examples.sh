#!/usr/bin/env bash
# Writes the example projects (assets/examples/<id>.json) from editor/examples/build.ts, then
# renders each through the live preview's worker into its thumbnail (<id>.png), the picture the
# test command compares against. Needs the build (scripts/build.sh). Look at the pictures and
# the diff before committing.
set -euo pipefail
cd "$(dirname "$0")/.."
UPDATE_EXAMPLES=1 npx vitest run editor/examples/examples.test.ts
UPDATE_EXAMPLES=1 VOLMAR_BIN_DIR="${VOLMAR_BIN_DIR:-$PWD/build/release/bin}" \
  npx vitest run --config vitest.e2e.config.ts tests/e2e/examples-render.test.ts
