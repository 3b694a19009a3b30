// Live preview figures, in Chromium against volmar-serve with the worked example at 256 x 256:
//   edit to new pixels: from the Enter that stores a new value (the store changes in that same
//   event) to the panel's putImageData of the answer, median over edits to values never seen
//   (a new shader each time, so a new pipeline);
//   cached re-run: the same, alternating between two values already seen (pipelines cached);
//   memory (VmRSS) of the preview worker every 250 of 1,000 previews of changing shaders sent
//   over the HTTP bridge (PREVIEW_BENCH_RUNS changes the count).
// Beside the edit times it prints where they go (edit to request, request to answer read in the
// page, answer to drawn) and the same request timed from node, outside the browser.

import { readdirSync, readFileSync, readlinkSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { launchChromium } from "./chromium";
import { callBridge, openApp, startServe, type Serve } from "./harness";
import { C, drawWorkedExample, nodeGraphCanvas, openSlate, typeValue, valueBox } from "./workspace-driver";

const median = (values: number[]): number => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** Times one edit of the Make Color's blue value: the moments of its preview, in milliseconds. */
async function timeEdit(page: Page, value: string): Promise<Edit> {
  const drawnBefore = await page.evaluate(() => (window as unknown as BenchWindow).bench.drawn);
  await typeValue(page, nodeGraphCanvas(page, "1"), valueBox(C, 2), value);
  await page.waitForFunction((count) => (window as unknown as BenchWindow).bench.drawn > count, drawnBefore);
  return page.evaluate(() => {
    const { bench } = window as unknown as BenchWindow;
    return { ...bench };
  });
}

interface Edit {
  editAt: number;
  sentAt: number;
  answeredAt: number;
  drawnAt: number;
}

interface BenchWindow {
  bench: Edit & { drawn: number };
}

/** Marks each Enter (which stores an edited value) and each picture put into the preview panel. */
function instrument(): void {
  const bench = { editAt: 0, sentAt: 0, answeredAt: 0, drawnAt: 0, drawn: 0 };
  const send = window.fetch;
  window.fetch = async (...args: Parameters<typeof fetch>) => {
    const preview = String(args[0]).endsWith("/bridge/preview_shader");
    if (preview) bench.sentAt = performance.now();
    const response = await send(...args);
    const body = await response.text();
    if (preview) bench.answeredAt = performance.now();
    return new Response(body, { status: response.status, headers: response.headers });
  };
  (window as unknown as BenchWindow).bench = bench;
  document.addEventListener(
    "keydown",
    (event) => {
      if (event.key === "Enter") bench.editAt = performance.now();
    },
    true,
  );
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (this: CanvasRenderingContext2D, ...args) {
    (put as (...a: unknown[]) => void).apply(this, args);
    if (this.canvas.classList.contains("preview-panel-image")) {
      bench.drawnAt = performance.now();
      bench.drawn++;
    }
  } as typeof put;
}

function workerRssKb(serve: Serve): number | null {
  const worker = join(serve.installDir, "volmar-preview");
  for (const pid of readdirSync("/proc")) {
    if (!/^\d+$/.test(pid)) continue;
    try {
      if (readlinkSync(`/proc/${pid}/exe`) !== worker) continue;
      const rss = /VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"));
      return rss ? Number(rss[1]) : null;
    } catch {
      continue;
    }
  }
  return null;
}

function report(kind: string, edits: Edit[]): void {
  const part = (from: keyof Edit, to: keyof Edit) =>
    median(edits.map((edit) => edit[to] - edit[from])).toFixed(1);
  console.log(
    `edit to new pixels (${kind}): median ${part("editAt", "drawnAt")} ms of ${edits.length}` +
      ` (edit to request ${part("editAt", "sentAt")}, request to answer read ${part("sentAt", "answeredAt")},` +
      ` answer to drawn ${part("answeredAt", "drawnAt")})`,
  );
}

export async function runPreviewBenchmark(): Promise<void> {
  const serve = await startServe();
  const browser = await launchChromium();
  try {
    const { page } = await openApp(browser, serve);
    await page.setViewportSize({ width: 1600, height: 1000 });
    await page.evaluate(instrument);
    let shader = "";
    page.on("request", (request) => {
      if (request.url().endsWith("/bridge/preview_shader"))
        shader = JSON.parse(request.postData() ?? "{}").hlsl;
    });
    await openSlate(page, "1");
    await drawWorkedExample(page, "1");
    const size = await page.evaluate(() => {
      const image = document.querySelector<HTMLCanvasElement>(".preview-panel-image")!;
      return `${image.width}x${image.height}`;
    });

    const fresh: Edit[] = [];
    for (let edit = 0; edit < 15; edit++) fresh.push(await timeEdit(page, (0.3 + edit / 100).toFixed(2)));
    const cached: Edit[] = [];
    for (let edit = 0; edit < 15; edit++) cached.push(await timeEdit(page, edit % 2 ? "0.3" : "0.31"));
    console.log(`panel image ${size}`);
    report("new shader", fresh);
    report("cached shader", cached);

    for (const slate of [undefined, "1"]) {
      const repeats: number[] = [];
      for (let run = 0; run < 15; run++) {
        const sent = performance.now();
        await callBridge(serve, "preview_shader", { hlsl: shader, width: 256, height: 256, slate });
        repeats.push(performance.now() - sent);
      }
      const how = slate ? "with a slate key" : "without a slate key";
      console.log(
        `bridge round trip from node, cached shader, ${how}: median ${median(repeats).toFixed(1)} ms`,
      );
    }

    const memory: string[] = [`start ${workerRssKb(serve)} kB`];
    const runs = Number(process.env.PREVIEW_BENCH_RUNS ?? 1000);
    const started = performance.now();
    for (let run = 1; run <= runs; run++) {
      const hlsl = shader.replace(/0\.31?f?/, `${(run / 1000).toFixed(3)}`);
      const answer = await callBridge(serve, "preview_shader", { hlsl, width: 256, height: 256 });
      if (!answer.ok) throw new Error(`preview ${run} failed: ${answer.error}`);
      if (run % 250 === 0) memory.push(`${run}: ${workerRssKb(serve)} kB`);
    }
    const each = (performance.now() - started) / runs;
    console.log(`preview worker VmRSS over 1,000 changing shaders: ${memory.join(", ")}`);
    console.log(`bridge round trip over those (new shader each, 256x256): ${each.toFixed(1)} ms mean`);
  } finally {
    await browser.close();
    await serve.stop();
  }
}
