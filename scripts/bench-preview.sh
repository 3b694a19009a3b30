#!/usr/bin/env bash
# Live preview figures (a benchmark, not a test: it prints and never fails on a number): where a
# preview's time goes on the host (volmar_preview_bench, also for one frame of the plasma at
# 800 x 600), then in Chromium against volmar-serve
# edit to new pixels for the worked example at 256 x 256 with new values and values seen before,
# and the preview worker's and volmar-serve's memory over 1,000 previews of changing shaders; then
# the animated preview's frame rate at 800 x 600, left alone and while the canvas pans.
# On a busy machine the times include waiting for other work; each part prints the load.
# Usage: bash scripts/bench-preview.sh  (after scripts/build.sh; VOLMAR_BIN_DIR overrides the binaries)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${VOLMAR_BIN_DIR:-build/release/bin}"
"$bin/volmar_preview_bench" "$bin/volmar-preview" \
  editor/codegen/__golden__/worked_example/expected/shaders/gpu_task_graph.hlsl 20 \
  editor/codegen/__golden__/time_plasma/expected/shaders/plasma.hlsl
node tests/e2e/run-bench.mjs tests/e2e/preview-bench.ts runPreviewBenchmark
node tests/e2e/run-bench.mjs tests/e2e/animation-bench.ts runAnimationBenchmark
