#!/usr/bin/env bash
# Every test layer, cheapest first. CI runs exactly this.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

echo "== format"
npx prettier --check .
git ls-files -- 'host/*.h' 'host/*.cc' | xargs -r clang-format --dry-run --Werror

echo "== typecheck"
npx tsc --noEmit

echo "== build"
bash scripts/build.sh

echo "== host tests"
ctest --preset release

echo "== fuzz targets (a few seconds each)"
bash scripts/fuzz.sh 5

echo "== front-end unit tests"
npx vitest run

echo "== page tests (chromium)"
VOLMAR_BIN_DIR="$PWD/build/release/bin" npx vitest run --config vitest.e2e.config.ts

echo "== desktop smoke (Xvfb)"
bash scripts/desktop-smoke.sh

echo "== Debian package (lintian, desktop entry, AppStream, the unpacked program's data folder)"
bash scripts/test-package.sh

echo "== Windows build, host tests and smokes under Wine"
bash scripts/test-windows.sh
