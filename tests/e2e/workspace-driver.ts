// Drives the product page the way a user does: slates opened from their cards, nodes added from
// a canvas's search menu, wires drawn between pin centres. Canvas points are given in the
// canvas's own pixels; after Home a graph shows world coordinates at zoom 1 without pan.

import { fileURLToPath } from "node:url";
import type { Browser, Locator, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, beforeEach, expect } from "vitest";
import { launchChromium } from "./chromium";
import { openApp, startServe, type Serve } from "./harness";

export type Point = readonly [number, number];

/** volmar-serve with the fake Cargo of fixtures/ first on its search path. */
async function startServeWithFakeCargo(): Promise<Serve> {
  const fakeCargo = fileURLToPath(new URL("./fixtures/fake-cargo", import.meta.url));
  const path = process.env.PATH;
  process.env.PATH = `${fakeCargo}:${path}`;
  try {
    return await startServe();
  } finally {
    process.env.PATH = path;
  }
}

export interface Workspace {
  readonly serve: Serve;
  /** The app in a new 1600 x 1000 page, once its start-up has named the page. */
  open(): Promise<Page>;
}

/** One browser for the file and, for every test, its own volmar-serve with the fake Cargo. */
export function useWorkspace(): Workspace {
  let browser: Browser;
  let serve: Serve;
  beforeAll(async () => {
    browser = await launchChromium();
  });
  afterAll(async () => {
    await browser?.close();
  });
  beforeEach(async () => {
    serve = await startServeWithFakeCargo();
  });
  afterEach(async () => {
    await serve?.stop();
  });
  return {
    get serve() {
      return serve;
    },
    async open() {
      const { page } = await openApp(browser, serve);
      await page.setViewportSize({ width: 1600, height: 1000 });
      return page;
    },
  };
}

export async function openSlate(page: Page, slateId: string): Promise<void> {
  await page.click(`#projects-workspace [data-project-id="${slateId}"]`);
  await page.locator(`#project-${slateId}-view`).waitFor({ state: "visible" });
}

export function taskGraphCanvas(page: Page, slateId: string): Locator {
  return page.locator(`#project-${slateId}-task-graph canvas`);
}

export function nodeGraphCanvas(page: Page, slateId: string): Locator {
  return page.locator(`#project-${slateId}-node-graph > canvas`);
}

async function toViewport(canvas: Locator, [x, y]: Point): Promise<Point> {
  const box = await canvas.boundingBox();
  if (!box) throw new Error("canvas is not on screen");
  return [box.x + x, box.y + y];
}

/** Right-clicks the canvas at `at` and picks the search result named exactly `name`. */
export async function addNode(page: Page, canvas: Locator, at: Point, name: string): Promise<void> {
  const [x, y] = await toViewport(canvas, at);
  await page.mouse.click(x, y, { button: "right" });
  const menu = page.locator(".node-search-menu:not(.hidden)");
  await menu.locator(".node-search-input").fill(name);
  await menu.locator(".node-search-item", { hasText: new RegExp(`^${name}$`) }).click();
}

export async function drawWire(page: Page, canvas: Locator, from: Point, to: Point): Promise<void> {
  const [fromX, fromY] = await toViewport(canvas, from);
  const [toX, toY] = await toViewport(canvas, to);
  await page.mouse.move(fromX, fromY);
  await page.mouse.down();
  await page.mouse.move(toX, toY, { steps: 8 });
  await page.mouse.up();
}

export async function doubleClick(page: Page, canvas: Locator, at: Point): Promise<void> {
  const [x, y] = await toViewport(canvas, at);
  await page.mouse.dblclick(x, y);
}

/** Clicks a pin's value box and types its text. */
export async function typeValue(page: Page, canvas: Locator, at: Point, text: string): Promise<void> {
  const [x, y] = await toViewport(canvas, at);
  await page.mouse.click(x, y);
  const editor = page.locator(".pin-input-editor:visible");
  await editor.fill(text);
  await editor.press("Enter");
}

/** Waits for a notification with exactly this text; answers whether it is styled as an error. */
export async function notification(page: Page, text: string): Promise<boolean> {
  const content = page.locator(".save-notification-content", { hasText: text }).last();
  await content.waitFor();
  return content.evaluate((element) => element.classList.contains("error"));
}

/**
 * Waits for the page's question and answers it: "Enter" (its default, the answer that keeps the
 * work) or the label of a button to click. Answers the question's text.
 */
export async function answerQuestion(page: Page, answer: string): Promise<string> {
  const question = page.locator(".ask-overlay");
  await question.waitFor();
  const shown = await question.elementHandle();
  const text = (await question.locator(".ask-text").textContent()) ?? "";
  if (answer === "Enter") await page.keyboard.press("Enter");
  else await question.locator(".ask-button", { hasText: answer }).click();
  // The next question may follow at once: this one is gone once its element is.
  await page.waitForFunction((element) => !element?.isConnected, shown);
  return text;
}

export async function expandCategory(
  page: Page,
  category: "variables" | "subgraphs" | "graphs",
): Promise<void> {
  const header = page.locator(`.lateral-category-header[data-category="${category}"]`);
  if (await header.evaluate((element) => element.classList.contains("collapsed"))) await header.click();
}

// Node positions (top-left, canvas pixels) and the pin centres that follow from them: nodes are
// 180 wide (Write Pixel 186), pins 17 in from the edge, rows at 55 + 25 per row.
export const T = [40, 100] as const;
export const U1 = [280, 40] as const;
export const U2 = [280, 200] as const;
export const C = [520, 100] as const;
export const W = [760, 100] as const;
const output = ([x, y]: readonly [number, number], row: number) => [x + 163, y + 55 + 25 * row] as const;
const input = ([x, y]: readonly [number, number], row: number) => [x + 17, y + 55 + 25 * row] as const;
export const valueBox = ([x, y]: readonly [number, number], row: number) =>
  [x + 65, y + 55 + 25 * row] as const;

/**
 * In the open slate: adds a GPU task, opens it and draws the worked example (thread id x and y
 * as floats into a colour's red and green, blue 0.5, alpha 1.0, written at the thread's pixel).
 */
export async function drawWorkedExample(page: Page, slateId: string): Promise<void> {
  const tasks = taskGraphCanvas(page, slateId);
  await addNode(page, tasks, [400, 200], "GPU Task");
  await doubleClick(page, tasks, [490, 260]);
  await page.locator(`#project-${slateId}-node-graph`).waitFor({ state: "visible" });
  // A task opens framed so that its result node, far right, is on show; Home gives back the
  // unzoomed view the points below are given in.
  const readout = page.locator(`#project-${slateId}-node-graph .canvas-zoom-readout`);
  expect(await readout.textContent()).not.toBe("100%");
  await page.keyboard.press("Home");
  expect(await readout.textContent()).toBe("100%");

  const nodes = nodeGraphCanvas(page, slateId);
  await addNode(page, nodes, T, "Thread ID");
  await addNode(page, nodes, U1, "Uint to Float");
  await addNode(page, nodes, U2, "Uint to Float");
  await addNode(page, nodes, C, "Make Color");
  await addNode(page, nodes, W, "Write Pixel");
  await drawWire(page, nodes, output(T, 0), input(U1, 0));
  await drawWire(page, nodes, output(T, 1), input(U2, 0));
  await drawWire(page, nodes, output(U1, 0), input(C, 0));
  await drawWire(page, nodes, output(U2, 0), input(C, 1));
  await drawWire(page, nodes, output(C, 0), input(W, 3));
  await drawWire(page, nodes, output(T, 0), input(W, 1));
  await drawWire(page, nodes, output(T, 1), input(W, 2));
  await typeValue(page, nodes, valueBox(C, 2), "0.5");
  await typeValue(page, nodes, valueBox(C, 3), "1.0");
}
