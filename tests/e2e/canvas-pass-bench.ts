// Prints render-pass and hover-test figures of synthetic graphs in headless Chromium: the median
// of the page's own clock, and the main thread's CPU time per step, which other work on the
// machine does not inflate.

import type { Browser, CDPSession, Page } from "playwright-core";
import { launchChromium } from "./chromium";
import { serveCanvasPage } from "./canvas-fixture";

const SIZES = [
  [1000, 2000],
  [3000, 3600],
] as const;
// Zoom 1 shows a part of the graph; zoom 0.25 as much of it as the editor can.
const VIEWS = [
  ["zoom 1", 0],
  ["zoom 0.25", 14],
] as const;
const PASSES = 60;
const MOVES = 400;

/** Main-thread CPU time of the page so far. */
export async function threadMs(cdp: CDPSession): Promise<number> {
  const { metrics } = await cdp.send("Performance.getMetrics");
  return 1000 * metrics.find((m) => m.name === "ThreadTime")!.value;
}

/** Runs a step in the page; answers its own figure and the CPU milliseconds per repetition. */
async function measure<T>(cdp: CDPSession, repetitions: number, step: () => Promise<T>) {
  const before = await threadMs(cdp);
  const median = await step();
  const cpu = ((await threadMs(cdp)) - before) / repetitions;
  return { median, cpu };
}

/** A 1600 × 1000 page whose main-thread CPU time can be read. */
export async function openBenchPage(browser: Browser, url: string): Promise<{ page: Page; cdp: CDPSession }> {
  const page = await browser.newPage({ viewport: { width: 1600, height: 1000 } });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable", { timeDomain: "threadTicks" });
  await page.goto(url);
  return { page, cdp };
}

export async function runCanvasBenchmark(): Promise<void> {
  const server = await serveCanvasPage();
  const browser = await launchChromium();
  try {
    const { page, cdp } = await openBenchPage(browser, `${server.url}bench.html`);
    await page.waitForFunction(() => window.canvasBench !== undefined);
    console.log(`canvas benchmark: 1600 x 1000 canvas, ${PASSES} passes and ${MOVES} pointer moves per row`);
    console.log("  median of the page's clock / main-thread CPU per pass or move, in ms");
    for (const [nodes, wires] of SIZES) {
      const made = await page.evaluate(([n, w]) => window.canvasBench.mount(n, w), [nodes, wires] as const);
      for (const [label, steps] of VIEWS) {
        await page.evaluate((s) => window.canvasBench.zoomOut(s), steps);
        const pass = await measure(cdp, PASSES, () =>
          page.evaluate((n) => window.canvasBench.passes(n, false), PASSES),
        );
        const pixels = await measure(cdp, PASSES, () =>
          page.evaluate((n) => window.canvasBench.passes(n, true), PASSES),
        );
        const hover = await measure(cdp, MOVES, () =>
          page.evaluate((n) => window.canvasBench.hoverMoves(n), MOVES),
        );
        console.log(
          `${String(nodes).padStart(5)} nodes ${String(made).padStart(5)} wires  ${label.padEnd(9)}` +
            `  pass ${pass.median.toFixed(2)} / ${pass.cpu.toFixed(2)}` +
            `  pass + pixels ${pixels.median.toFixed(2)} / ${pixels.cpu.toFixed(2)}` +
            `  hover ${hover.median.toFixed(3)} / ${hover.cpu.toFixed(3)}`,
        );
      }
      await page.evaluate(() => window.canvasBench.unmount());
    }
  } finally {
    await browser.close();
    await server.close();
  }
}
