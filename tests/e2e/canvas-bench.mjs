// Entry point of the canvas benchmark: `node tests/e2e/canvas-bench.mjs`. Vite loads the
// TypeScript runner; the figures are printed, never judged.

import { createServer } from "vite";

const vite = await createServer({
  configFile: false,
  logLevel: "error",
  server: { middlewareMode: true, hmr: false, watch: null },
  appType: "custom",
});
try {
  const { runCanvasBenchmark } = await vite.ssrLoadModule(
    new URL("./canvas-bench.ts", import.meta.url).pathname,
  );
  await runCanvasBenchmark();
} finally {
  await vite.close();
}
