// Prints render-pass and hover-test medians of synthetic graphs in headless Chromium.

import { launchChromium } from "./chromium";
import { serveCanvasPage } from "./canvas-fixture";

export async function runCanvasBenchmark(): Promise<void> {
  const server = await serveCanvasPage();
  const browser = await launchChromium();
  try {
    const page = await browser.newPage({ viewport: { width: 1600, height: 1000 } });
    await page.goto(`${server.url}bench.html`);
    await page.waitForFunction(() => typeof window.runCanvasBenchmark === "function");
    const figures = await page.evaluate(() => window.runCanvasBenchmark());
    console.log(
      "canvas benchmark, 1600 x 1000 canvas, median of 60 passes and of 20 batches of 20 pointer moves",
    );
    for (const f of figures) {
      console.log(
        `${String(f.nodes).padStart(5)} nodes ${String(f.wires).padStart(5)} wires  ${f.view.padEnd(9)}  ` +
          `pass ${f.passMs.toFixed(2)} ms  pass + pixels ${f.renderMs.toFixed(2)} ms  hover ${f.hoverMs.toFixed(3)} ms`,
      );
    }
  } finally {
    await browser.close();
    await server.close();
  }
}
