// Live preview figures, in Chromium against volmar-serve with the worked example at 256 x 256:
//   edit to new pixels: from the Enter that stores a new value of the Make Color's blue (the
//   store changes in that same event) to the panel's putImageData of the answer, median over
//   edits to values never seen before (a new shader text each time) and over edits alternating
//   between two values seen before; beside it where the time goes (edit to request, request to
//   response headers, headers to JSON read, JSON to drawn);
//   the same request timed from node, outside the browser;
//   memory (VmRSS) of the preview worker and of volmar-serve every 100 of 1,000 previews of
//   shaders that change in shape, so that the pipeline cache is full and keeps evicting
//   (PREVIEW_BENCH_RUNS changes the count).

import { readdirSync, readFileSync, readlinkSync } from "node:fs";
import { cpus, loadavg } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { launchChromium } from "./chromium";
import { callBridge, openApp, startServe } from "./harness";
import { C, drawWorkedExample, nodeGraphCanvas, openSlate, typeValue, valueBox } from "./workspace-driver";

const loadNote = (): string => `load average ${loadavg()[0].toFixed(1)} on ${cpus().length} cores`;

const median = (values: number[]): number => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/**
 * Times one edit of the Make Color's blue value: the moments of its preview, in milliseconds.
 * Waits for the shader check that follows each edit, so that no edit's preview shares the
 * machine with the previous edit's check.
 */
async function timeEdit(page: Page, value: string): Promise<Edit> {
  const drawnBefore = await page.evaluate(() => (window as unknown as BenchWindow).bench.drawn);
  const checked = page.waitForResponse((response) => response.url().endsWith("/bridge/check_shaders"));
  await typeValue(page, nodeGraphCanvas(page, "1"), valueBox(C, 2), value);
  await page.waitForFunction((count) => (window as unknown as BenchWindow).bench.drawn > count, drawnBefore);
  const edit = await page.evaluate(() => ({ ...(window as unknown as BenchWindow).bench }));
  await checked;
  return edit;
}

interface Edit {
  editAt: number;
  sentAt: number;
  headersAt: number;
  answeredAt: number;
  drawnAt: number;
}

interface BenchWindow {
  bench: Edit & { drawn: number };
}

/**
 * Marks each Enter (which stores an edited value), each preview request's sending, its response
 * headers and its JSON read, and each picture put into the preview panel.
 */
function instrument(): void {
  const bench = { editAt: 0, sentAt: 0, headersAt: 0, answeredAt: 0, drawnAt: 0, drawn: 0 };
  const isPreview = (url: string) => url.endsWith("/bridge/preview_shader");
  const send = window.fetch;
  window.fetch = async (...args: Parameters<typeof fetch>) => {
    const preview = isPreview(String(args[0]));
    if (preview) bench.sentAt = performance.now();
    const response = await send(...args);
    if (preview) bench.headersAt = performance.now();
    return response;
  };
  const json = Response.prototype.json;
  Response.prototype.json = async function (this: Response) {
    const value: unknown = await json.call(this);
    if (isPreview(this.url)) bench.answeredAt = performance.now();
    return value;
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

/** Resident memory in kB of the process started from `executable`, or null when none runs. */
function rssKb(executable: string): number | null {
  for (const pid of readdirSync("/proc")) {
    if (!/^\d+$/.test(pid)) continue;
    try {
      if (readlinkSync(`/proc/${pid}/exe`) !== executable) continue;
      const rss = /VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"));
      return rss ? Number(rss[1]) : null;
    } catch {
      continue;
    }
  }
  return null;
}

/**
 * The worked example's shader changed in shape as well as in value, so that each run needs a
 * pipeline of its own and the cache keeps evicting: `run % 48` extra terms in its blue.
 */
function changedShape(shader: string, run: number): string {
  const terms = Array.from({ length: run % 48 }, (_, term) => ` + ${term + 1}.0 * _tofloat_0`).join("");
  return shader.replace(/0\.3\d*/, `(0.${run}${terms})`);
}

function report(kind: string, edits: Edit[]): void {
  const part = (from: keyof Edit, to: keyof Edit) =>
    median(edits.map((edit) => edit[to] - edit[from])).toFixed(1);
  const totals = edits.map((edit) => edit.drawnAt - edit.editAt);
  const range = `${Math.min(...totals).toFixed(0)}-${Math.max(...totals).toFixed(0)}`;
  console.log(
    `edit to new pixels (${kind}): median ${part("editAt", "drawnAt")} ms of ${edits.length}, range ${range}` +
      ` (edit to request ${part("editAt", "sentAt")}, request to headers ${part("sentAt", "headersAt")},` +
      ` headers to JSON read ${part("headersAt", "answeredAt")}, JSON to drawn ${part("answeredAt", "drawnAt")})`,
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
    await page.waitForFunction(() => (window as unknown as BenchWindow).bench.drawn > 0);
    const size = await page.evaluate(() => {
      const image = document.querySelector<HTMLCanvasElement>(".preview-panel-image")!;
      return `${image.width}x${image.height}`;
    });

    const fresh: Edit[] = [];
    // Six random digits: a value neither our cache nor the driver's shader cache on disk has seen.
    for (let edit = 0; edit < 15; edit++)
      fresh.push(await timeEdit(page, (0.1 + Math.random() * 0.8).toFixed(6)));
    const cached: Edit[] = [];
    for (let edit = 0; edit < 15; edit++) cached.push(await timeEdit(page, edit % 2 ? "0.3" : "0.31"));
    console.log(`panel image ${size}, ${loadNote()}`);
    report("new value", fresh);
    report("value seen before", cached);

    const repeats: number[] = [];
    for (let run = 0; run < 15; run++) {
      const sent = performance.now();
      await callBridge(serve, "preview_shader", { hlsl: shader, width: 256, height: 256, slate: "1" });
      repeats.push(performance.now() - sent);
    }
    console.log(`bridge round trip from node, shader seen before: median ${median(repeats).toFixed(1)} ms`);

    const worker = join(serve.installDir, "volmar-preview");
    const host = join(serve.installDir, "volmar-serve");
    const memory: string[] = [];
    const runs = Number(process.env.PREVIEW_BENCH_RUNS ?? 1000);
    const started = performance.now();
    for (let run = 1; run <= runs; run++) {
      // Every seventh preview at another size, as when the panel is resized.
      const [width, height] = run % 7 ? [256, 256] : [200 + (run % 50), 120];
      const answer = await callBridge(serve, "preview_shader", {
        hlsl: changedShape(shader, run),
        width,
        height,
      });
      if (!answer.ok) throw new Error(`preview ${run} failed: ${answer.error}`);
      if (run % 100 === 0) memory.push(`${run}: ${rssKb(worker)}/${rssKb(host)}`);
    }
    const each = (performance.now() - started) / runs;
    console.log(
      `VmRSS in kB of the worker/volmar-serve over ${runs} previews of changing shapes: ${memory.join(", ")}`,
    );
    console.log(
      `bridge round trip over those (a pipeline made for each; the driver's disk cache serves shapes it compiled before): ${each.toFixed(1)} ms mean, ${loadNote()}`,
    );
  } finally {
    await browser.close();
    await serve.stop();
  }
}
