#!/usr/bin/env bash
# Live preview figures (a benchmark, not a test: it prints and never fails on a number): edit to
# new pixels in the page for the worked example at 256 x 256 with a new and with a cached shader,
# and the preview worker's memory over 1,000 previews of changing shaders. Runs Chromium against
# volmar-serve; on a busy machine the times include waiting for other work.
# Usage: bash scripts/bench-preview.sh  (after scripts/build.sh; VOLMAR_BIN_DIR overrides the binaries)
set -euo pipefail
cd "$(dirname "$0")/.."
node tests/e2e/run-bench.mjs tests/e2e/preview-bench.ts runPreviewBenchmark
