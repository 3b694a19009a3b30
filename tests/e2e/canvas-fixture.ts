// Serves the canvas test page (built once per session) and opens it in headless Chromium.

import { fileURLToPath } from "node:url";
import type { Browser, Page } from "playwright-core";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { build, preview } from "vite";
import { afterAll, beforeAll } from "vitest";
import { launchChromium } from "./chromium";
import type { Call, EditorSetup } from "./canvas-page/main";

const repoRoot = fileURLToPath(new URL("../..", import.meta.url));

export interface CanvasPageServer {
  readonly url: string;
  close(): Promise<void>;
}

/**
 * Builds the test and benchmark pages into a temporary folder and serves them; one bundle loads
 * far faster than the dev server's many modules.
 */
export async function serveCanvasPage(): Promise<CanvasPageServer> {
  const root = fileURLToPath(new URL("./canvas-page", import.meta.url));
  const outDir = mkdtempSync(join(tmpdir(), "volmar-canvas-page-"));
  const config = {
    configFile: false as const,
    root,
    publicDir: `${repoRoot}/assets`,
    logLevel: "error" as const,
  };
  await build({
    ...config,
    build: {
      outDir,
      emptyOutDir: true,
      minify: false,
      rollupOptions: {
        input: {
          index: join(root, "index.html"),
          bench: join(root, "bench.html"),
          compare: join(root, "compare.html"),
        },
      },
    },
  });
  const server = await preview({ ...config, build: { outDir }, preview: { host: "127.0.0.1", port: 0 } });
  const url = server.resolvedUrls?.local[0];
  if (!url) throw new Error("canvas test page: Vite reported no address");
  return {
    url,
    close: async () => {
      await server.close();
      rmSync(outDir, { recursive: true, force: true });
    },
  };
}

export interface CanvasSession {
  readonly browser: Browser;
  readonly server: CanvasPageServer;
  close(): Promise<void>;
}

/** One server and browser for the tests of a file. */
export function useCanvasSession(): () => CanvasSession {
  let session: CanvasSession | undefined;
  beforeAll(async () => {
    session = await startCanvasSession();
  });
  afterAll(() => session?.close());
  return () => session!;
}

export async function startCanvasSession(): Promise<CanvasSession> {
  const server = await serveCanvasPage();
  const browser = await launchChromium();
  return {
    browser,
    server,
    close: async () => {
      await browser.close();
      await server.close();
    },
  };
}

/** A fresh page with editors mounted from the setups; the first goes in the large container. */
export async function openEditors(session: CanvasSession, ...setups: EditorSetup[]): Promise<Page> {
  return openEditorsAt(1, session, ...setups);
}

/** The same at a device pixel ratio. */
export async function openEditorsAt(
  pixelRatio: number,
  session: CanvasSession,
  ...setups: EditorSetup[]
): Promise<Page> {
  const page = await session.browser.newPage({
    viewport: { width: 1280, height: 720 },
    deviceScaleFactor: pixelRatio,
  });
  await page.goto(`${session.server.url}index.html`);
  await page.waitForFunction(() => window.canvasTest !== undefined);
  await page.evaluate(
    (all) => all.forEach((setup, i) => window.canvasTest.mount(i === 0 ? "editor-a" : "editor-b", setup)),
    setups,
  );
  return page;
}

export const calls = (page: Page, index = 0) => page.evaluate((i) => window.canvasTest.calls(i), index);
export const callsNamed = async (page: Page, name: string, index = 0): Promise<unknown[][]> =>
  (await calls(page, index)).filter((call: Call) => call[0] === name).map((call: Call) => call.slice(1));
export const clearCalls = (page: Page) => page.evaluate(() => window.canvasTest.clearCalls());
export const selection = (page: Page, index = 0) =>
  page.evaluate((i) => window.canvasTest.selection(i), index);
export const view = (page: Page, index = 0) => page.evaluate((i) => window.canvasTest.view(i), index);
export const toViewport = (page: Page, x: number, y: number, index = 0) =>
  page.evaluate(([wx, wy, i]) => window.canvasTest.toViewport(wx!, wy!, i), [x, y, index]);
export const pixel = (page: Page, x: number, y: number) =>
  page.evaluate(([px, py]) => window.canvasTest.pixel(px!, py!), [x, y]);

/** Moves to a world point of the first editor, in a few steps like a hand would. */
export async function moveToWorld(page: Page, x: number, y: number, steps = 4): Promise<void> {
  const p = await toViewport(page, x, y);
  await page.mouse.move(p.x, p.y, { steps });
}

export async function clickWorld(
  page: Page,
  x: number,
  y: number,
  modifiers: ("Control" | "Shift" | "Alt")[] = [],
  button: "left" | "right" | "middle" = "left",
): Promise<void> {
  await moveToWorld(page, x, y, 1);
  for (const key of modifiers) await page.keyboard.down(key);
  await page.mouse.down({ button });
  await page.mouse.up({ button });
  for (const key of modifiers) await page.keyboard.up(key);
}

/** Press at one world point, drag to another, release. */
export async function dragWorld(
  page: Page,
  from: [number, number],
  to: [number, number],
  options: { modifiers?: ("Control" | "Shift" | "Alt")[]; button?: "left" | "middle" } = {},
): Promise<void> {
  const start = await toViewport(page, ...from);
  const end = await toViewport(page, ...to);
  await page.mouse.move(start.x, start.y);
  for (const key of options.modifiers ?? []) await page.keyboard.down(key);
  await page.mouse.down({ button: options.button ?? "left" });
  await page.mouse.move(end.x, end.y, { steps: 5 });
  await page.mouse.up({ button: options.button ?? "left" });
  for (const key of options.modifiers ?? []) await page.keyboard.up(key);
}
