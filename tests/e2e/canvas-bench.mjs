// Entry point of the canvas benchmarks: `node tests/e2e/canvas-bench.mjs` prints GraphEditor beside
// litegraph.js, then GraphEditor's own figures on a mixed graph; `--litegraph` prints only the
// first. Vite loads the TypeScript runners; the figures are printed, never judged.

import { createServer } from "vite";

const vite = await createServer({
  configFile: false,
  logLevel: "error",
  server: { middlewareMode: true, hmr: false, watch: null, ws: false },
  appType: "custom",
});
const load = (file) => vite.ssrLoadModule(new URL(file, import.meta.url).pathname);
try {
  await (await load("./canvas-compare.ts")).runCanvasComparison();
  if (!process.argv.includes("--litegraph"))
    await (await load("./canvas-pass-bench.ts")).runCanvasBenchmark();
} finally {
  await vite.close();
}
