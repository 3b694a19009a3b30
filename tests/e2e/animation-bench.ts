// The animated preview's figures, in Chromium against volmar-serve: the animated example
// (animated-example.ts), which the panel plays at the program's output size (800 x 600), first
// left alone and then while the node-graph canvas is panned without pause. Prints the frames the
// panel drew per second and, for the canvas, the page's own frame rate and its longest frame;
// then where one frame's time goes: the whole request from node, and in the page the wait for
// the answer, its reading and the drawing.

import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { cpus, loadavg } from "node:os";
import type { Page } from "playwright-core";
import { launchChromium } from "./chromium";
import { callBridge, openApp, startServe } from "./harness";
import { drawAnimatedExample } from "./animated-example";
import { nodeGraphCanvas, openSlate } from "./workspace-driver";

const SECONDS = Number(process.env.ANIMATION_BENCH_SECONDS ?? 10);
const CLOCK_TICKS = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }));

interface Counters {
  drawn: number;
  frames: number;
  longestFrame: number;
  /** Milliseconds per preview frame: waiting for the answer, reading it, drawing it. */
  waits: number[];
  decodes: number[];
  draws: number[];
}

/** Counts the panel's pictures and the page's animation frames, and the longest gap between frames. */
function instrument(): void {
  const counters: Counters = { drawn: 0, frames: 0, longestFrame: 0, waits: [], decodes: [], draws: [] };
  (window as unknown as { counters: Counters }).counters = counters;
  const timed = <T>(list: number[], work: () => T): T => {
    const started = performance.now();
    const result = work();
    list.push(performance.now() - started);
    return result;
  };
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (this: CanvasRenderingContext2D, ...args) {
    const preview = this.canvas.classList.contains("preview-panel-image");
    timed(preview ? counters.draws : [], () => (put as (...a: unknown[]) => void).apply(this, args));
    if (preview) counters.drawn++;
  } as typeof put;
  // Waiting: from the request to its answer's headers. Decoding: the body read (as bytes, or as
  // JSON text with the pixels then taken out of their base64).
  const send = window.fetch;
  window.fetch = async (...args) => {
    const started = performance.now();
    const response = await send(...args);
    if (String(args[0]).endsWith("/preview_shader")) {
      counters.waits.push(performance.now() - started);
      for (const read of ["json", "arrayBuffer"] as const) {
        const original = response[read].bind(response) as () => Promise<unknown>;
        (response as unknown as Record<string, () => Promise<unknown>>)[read] = async () => {
          const begun = performance.now();
          const value = await original();
          counters.decodes.push(performance.now() - begun);
          return value;
        };
      }
    }
    return response;
  };
  const fromBase64 = (Uint8Array as unknown as { fromBase64?: (text: string) => Uint8Array }).fromBase64;
  if (fromBase64) {
    (Uint8Array as unknown as { fromBase64: (text: string) => Uint8Array }).fromBase64 = (text) => {
      const started = performance.now();
      const bytes = fromBase64.call(Uint8Array, text);
      counters.decodes[counters.decodes.length - 1] += performance.now() - started;
      return bytes;
    };
  }
  let last = performance.now();
  const tick = (now: number) => {
    counters.frames++;
    counters.longestFrame = Math.max(counters.longestFrame, now - last);
    last = now;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

/**
 * CPU milliseconds used so far by the processes this benchmark started (the preview worker, the
 * server and the browser's): on a loaded machine the frame rate is the share of the cores they
 * get, so their CPU per frame is the figure that compares across runs.
 */
function cpuMillis(): Record<"worker" | "server" | "browser", number> {
  const stats = new Map<number, { parent: number; name: string; ticks: number }>();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    let stat: string;
    try {
      stat = readFileSync(`/proc/${entry}/stat`, "utf8");
    } catch {
      continue; // ended meanwhile
    }
    // "pid (name) state ppid ... utime stime ...": the name may hold spaces, so fields count from its end.
    const close = stat.lastIndexOf(")");
    const fields = stat.slice(close + 2).split(" ");
    const name = stat.slice(stat.indexOf("(") + 1, close);
    stats.set(Number(entry), {
      parent: Number(fields[1]),
      name,
      ticks: Number(fields[11]) + Number(fields[12]),
    });
  }
  const mine = (pid: number): boolean => {
    for (let at = stats.get(pid)?.parent; at; at = stats.get(at)?.parent) if (at === process.pid) return true;
    return false;
  };
  const totals = { worker: 0, server: 0, browser: 0 };
  for (const [pid, { name, ticks }] of stats) {
    if (!mine(pid)) continue;
    const program = name === "volmar-preview" ? "worker" : name === "volmar-serve" ? "server" : "browser";
    totals[program] += (ticks * 1000) / CLOCK_TICKS;
  }
  return totals;
}

async function counters(page: Page): Promise<Counters> {
  return page.evaluate(() => {
    const live = (window as unknown as { counters: Counters }).counters;
    const copy = { ...live };
    live.longestFrame = 0;
    live.waits = [];
    live.decodes = [];
    live.draws = [];
    return copy;
  });
}

/** Over `seconds`, while `during` runs: the panel's pictures and the page's frames per second. */
async function measure(
  page: Page,
  seconds: number,
  during: (until: number) => Promise<void>,
): Promise<string> {
  const before = await counters(page);
  const cpuBefore = cpuMillis();
  const started = performance.now();
  await during(started + seconds * 1000);
  const elapsed = (performance.now() - started) / 1000;
  const after = await counters(page);
  const cpuAfter = cpuMillis();
  const rate = (key: "drawn" | "frames") => ((after[key] - before[key]) / elapsed).toFixed(1);
  const cpu = (program: keyof typeof cpuAfter) =>
    ((cpuAfter[program] - cpuBefore[program]) / Math.max(1, after.drawn - before.drawn)).toFixed(0);
  return (
    `preview ${rate("drawn")} frames/s, page ${rate("frames")} frames/s (longest frame ${after.longestFrame.toFixed(0)} ms); ` +
    `per frame, median: answer awaited ${median(after.waits)} ms, read ${median(after.decodes)} ms, drawn ${median(after.draws)} ms; ` +
    `CPU per preview frame: worker ${cpu("worker")} ms, server ${cpu("server")} ms, browser ${cpu("browser")} ms`
  );
}

function median(times: number[]): string {
  const sorted = [...times].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)].toFixed(1) : "-";
}

export async function runAnimationBenchmark(): Promise<void> {
  const serve = await startServe();
  const browser = await launchChromium();
  try {
    const { page } = await openApp(browser, serve);
    await page.setViewportSize({ width: 1600, height: 1000 });
    await page.evaluate(instrument);
    let request: Record<string, unknown> = {};
    page.on("request", (sent) => {
      if (sent.url().endsWith("/bridge/preview_shader")) request = JSON.parse(sent.postData() ?? "{}");
    });
    await openSlate(page, "1");
    await drawAnimatedExample(page, "1");
    const nodes = nodeGraphCanvas(page, "1");
    await page.locator(".preview-panel-clock:not([hidden])").waitFor();
    await page.waitForFunction(() => (window as unknown as { counters: Counters }).counters.drawn > 3);
    const size = await page.evaluate(() => {
      const image = document.querySelector<HTMLCanvasElement>(".preview-panel-image")!;
      return `${image.width}x${image.height}`;
    });
    console.log(
      `animated preview at ${size}, load average ${loadavg()[0].toFixed(1)} on ${cpus().length} cores`,
    );

    const idle = await measure(page, SECONDS, (until) => page.waitForTimeout(until - performance.now()));
    console.log(`left alone: ${idle}`);

    // Panning: the middle button held, the pointer swept back and forth over empty canvas.
    const box = (await nodes.boundingBox())!;
    const [x, y] = [box.x + 300, box.y + box.height - 120];
    const panning = await measure(page, SECONDS, async (until) => {
      await page.mouse.move(x, y);
      await page.mouse.down({ button: "middle" });
      for (let sweep = 0; performance.now() < until; sweep++) {
        await page.mouse.move(x + (sweep % 2 ? 0 : 200), y, { steps: 20 });
      }
      await page.mouse.up({ button: "middle" });
    });
    console.log(`while the canvas pans: ${panning}`);

    await page.click(".preview-panel-play");
    const paused = await measure(page, 3, (until) => page.waitForTimeout(until - performance.now()));
    console.log(`paused: ${paused}`);

    // The same frame asked for from node, outside the browser: the worker, the host and the
    // answer, as the page takes it (bytes) and as JSON text with the pixels in base64.
    const asBytes = (args: object) =>
      fetch(`${serve.origin}/bridge/preview_shader`, {
        method: "POST",
        headers: {
          "Content-Type": "application/json",
          "X-Volmar-Token": serve.token,
          Accept: "application/octet-stream",
        },
        body: JSON.stringify(args),
      }).then(async (response) => {
        if (response.headers.get("Content-Type") !== "application/octet-stream")
          throw new Error(await response.text());
        await response.arrayBuffer();
      });
    const asJson = async (args: object) => {
      const answer = await callBridge(serve, "preview_shader", args);
      if (!answer.ok) throw new Error(answer.error);
    };
    for (const [form, call] of [
      ["bytes", asBytes],
      ["JSON", asJson],
    ] as const) {
      const times: number[] = [];
      for (let run = 0; run < 10; run++) {
        const sent = performance.now();
        await call({ ...request, slate: "bench", time: run });
        times.push(performance.now() - sent);
      }
      times.sort((a, b) => a - b);
      console.log(
        `one frame from node as ${form}: median ${times[5].toFixed(0)} ms, fastest ${times[0].toFixed(0)} ms`,
      );
    }
  } finally {
    await browser.close();
    await serve.stop();
  }
}
