#!/usr/bin/env bash
# Refreshes docs/user-guide.md: its node table from the catalog, and its pictures taken from the
# application (volmar-serve in Chromium). Needs the build (scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
UPDATE_GUIDE=1 npx vitest run editor/docs/userGuide.test.ts
UPDATE_GUIDE=1 VOLMAR_BIN_DIR="${VOLMAR_BIN_DIR:-$PWD/build/release/bin}" \
  npx vitest run --config vitest.e2e.config.ts tests/e2e/guide-screenshots.test.ts
