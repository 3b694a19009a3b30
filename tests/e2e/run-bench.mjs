// Runs a TypeScript benchmark under Vite: `node tests/e2e/run-bench.mjs <file.ts> <function>`
// calls that exported function, which prints its figures.

import { resolve } from "node:path";
import { createServer } from "vite";

const [file, name] = process.argv.slice(2);
const vite = await createServer({
  configFile: false,
  logLevel: "error",
  server: { middlewareMode: true, hmr: false, watch: null, ws: false },
  appType: "custom",
});
try {
  const module = await vite.ssrLoadModule(resolve(file));
  await module[name]();
} finally {
  await vite.close();
}
