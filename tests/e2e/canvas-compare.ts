// Prints GraphEditor beside litegraph.js 0.7.18 on the same graphs in one headless Chromium
// page: one render pass plus a one-pixel read-back, median of 75 frames over 3 rounds that take
// turns between the three sides; beside each median, the main thread's CPU time per frame, which
// other work on the machine does not inflate. Then GraphEditor's interaction frames.

import type { CDPSession, Page } from "playwright-core";
import { launchChromium } from "./chromium";
import { openBenchPage, threadMs } from "./canvas-pass-bench";
import { serveCanvasPage } from "./canvas-fixture";
import type { Side } from "./canvas-page/compare";
import { median } from "./canvas-page/median";

const GRAPHS = [
  [1000, 2000],
  [3000, 3600],
] as const;
const SIDES: Side[] = ["volmar", "litegraph full", "litegraph low"];
const ROUNDS = 3;
const FRAMES_PER_ROUND = 25;
const INTERACTION_FRAMES = 40;

/** Wheel steps of a round of zoomSteps: 13 out from zoom 1 and 13 back. */
const ZOOM_STEPS = 26;

/** A step's own median and the main thread's CPU milliseconds per frame it drew. */
async function cpuPerFrame<T>(cdp: CDPSession, frames: number, step: () => Promise<T>) {
  const before = await threadMs(cdp);
  const median = await step();
  return { median, cpu: ((await threadMs(cdp)) - before) / frames };
}

const ms = (value: number) => value.toFixed(1).padStart(6);

async function compareView(page: Page, cdp: CDPSession) {
  const times = new Map<Side, number[]>(SIDES.map((side) => [side, []]));
  const cpu = new Map<Side, number>(SIDES.map((side) => [side, 0]));
  for (let round = 0; round < ROUNDS; round++) {
    for (const side of SIDES) {
      const before = await threadMs(cdp);
      const frames = await page.evaluate(([s, n]) => window.canvasCompare.frames(s, n), [
        side,
        FRAMES_PER_ROUND,
      ] as const);
      cpu.set(side, cpu.get(side)! + (await threadMs(cdp)) - before);
      times.get(side)!.push(...frames);
    }
  }
  const frames = ROUNDS * FRAMES_PER_ROUND;
  return SIDES.map((side) => ({ median: median(times.get(side)!), cpu: cpu.get(side)! / frames }));
}

export async function runCanvasComparison(): Promise<void> {
  const server = await serveCanvasPage();
  const browser = await launchChromium();
  try {
    const { page, cdp } = await openBenchPage(browser, `${server.url}compare.html`);
    await page.waitForFunction(() => window.canvasCompare !== undefined);
    console.log(
      `GraphEditor and litegraph.js 0.7.18: 1600 x 1000 canvas, device pixel ratio 1, "Add (+)" nodes ` +
        `on a 260 x 160 grid; pass + getImageData(0, 0, 1, 1), median of ${ROUNDS} x ${FRAMES_PER_ROUND} ` +
        `frames (page clock) / main-thread CPU per frame, in ms`,
    );
    console.log(
      "graph                        view       volmar          litegraph full  litegraph low   " +
        "volmar/full  volmar/low (median; CPU)",
    );
    for (const [nodes, wires] of GRAPHS) {
      const made = await page.evaluate(([n, w]) => window.canvasCompare.mount(n, w), [nodes, wires] as const);
      for (const quarter of [true, false]) {
        await page.evaluate((q) => window.canvasCompare.view(q), quarter);
        const [volmar, full, low] = await compareView(page, cdp);
        const ratio = (a: number, b: number) => (a / b).toFixed(2);
        console.log(
          `${String(nodes).padStart(5)} nodes, ${String(made).padStart(5)} wires  ` +
            `${(quarter ? "zoom 0.25" : "zoom 1").padEnd(9)}` +
            [volmar!, full!, low!].map((f) => `  ${ms(f.median)} /${ms(f.cpu)}`).join("") +
            `   ${ratio(volmar!.median, full!.median)}; ${ratio(volmar!.cpu, full!.cpu)}` +
            `   ${ratio(volmar!.median, low!.median)}; ${ratio(volmar!.cpu, low!.cpu)}`,
        );
      }
      if (nodes === 1000) {
        for (const quarter of [false, true]) {
          await page.evaluate((q) => window.canvasCompare.view(q), quarter);
          const drag = await cpuPerFrame(cdp, INTERACTION_FRAMES, () =>
            page.evaluate((n) => window.canvasCompare.dragMoves(n), INTERACTION_FRAMES),
          );
          const pan = await cpuPerFrame(cdp, INTERACTION_FRAMES, () =>
            page.evaluate((n) => window.canvasCompare.panSteps(n), INTERACTION_FRAMES),
          );
          console.log(
            `volmar, 1000 nodes, ${quarter ? "zoom 0.25" : "zoom 1   "}: pointer move dragging a node ` +
              `${ms(drag.median)} /${ms(drag.cpu)}, pan step ${ms(pan.median)} /${ms(pan.cpu)} ` +
              `(median of ${INTERACTION_FRAMES}, pass + pixels / main-thread CPU per frame)`,
          );
        }
        // Sharp frames at zooms drawn for the first time, then at the same zooms again.
        const steps = (measure: "turning" | "resting" | "sharp") =>
          cpuPerFrame(cdp, ZOOM_STEPS, () =>
            page.evaluate((m) => window.canvasCompare.zoomSteps(m), measure),
          );
        const sharpNew = await steps("sharp");
        const sharpSeen = await steps("sharp");
        const resting = await steps("resting");
        const turning = await steps("turning");
        console.log(
          `volmar, 1000 nodes: first frame after a zoom step ${ms(turning.median)} /${ms(turning.cpu)} ` +
            `turning the wheel, ${ms(resting.median)} after a rest; sharp frame once the wheel rests ` +
            `${ms(sharpNew.median)} at a zoom drawn for the first time, ${ms(sharpSeen.median)} at one seen ` +
            `before (medians of ${ZOOM_STEPS} steps, 1 to 0.25 and back / CPU per step)`,
        );
      }
      await page.evaluate(() => window.canvasCompare.unmount());
    }
  } finally {
    await browser.close();
    await server.close();
  }
}
