// The page's layout from the minimum window size to a large one: measured boxes (everything
// inside its frame and the window, nothing overlapping) and a screenshot of each size kept in
// test-artifacts/. The open slate's screen is measured in the frame's own picture, which the
// page stretches over the frame: the project bar and the graph must lie on that screen.

import { mkdirSync, readFileSync } from "node:fs";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { decodePng } from "./png";
import { notification, openSlate, useWorkspace } from "./workspace-driver";

const workspace = useWorkspace();

type Box = { left: number; top: number; right: number; bottom: number };

const box = (page: Page, selector: string): Promise<Box> =>
  page.$eval(selector, (element) => {
    const { left, top, right, bottom } = element.getBoundingClientRect();
    return { left, top, right, bottom };
  });

/** The smallest box around every element the selector matches. */
const around = (page: Page, selector: string): Promise<Box> =>
  page.$$eval(selector, (elements) => {
    const boxes = elements.map((element) => element.getBoundingClientRect());
    return {
      left: Math.min(...boxes.map((b) => b.left)),
      top: Math.min(...boxes.map((b) => b.top)),
      right: Math.max(...boxes.map((b) => b.right)),
      bottom: Math.max(...boxes.map((b) => b.bottom)),
    };
  });

/** The frame picture's dark screen, as fractions of the picture: along its middle row and column,
 * the first and last opaque pixels dark enough to be screen rather than rim. */
function screenInFramePicture(): Box {
  const picture = decodePng(readFileSync(new URL("../../assets/HugeSlateDarker.png", import.meta.url)));
  const isScreen = (x: number, y: number) => {
    const at = (y * picture.width + x) * 4;
    const [r, g, b, alpha] = picture.data.subarray(at, at + 4);
    return alpha === 255 && Math.max(r!, g!, b!) <= 20;
  };
  const along = (length: number, screenAt: (i: number) => boolean) => {
    const hits = Array.from({ length }, (_, i) => i).filter(screenAt);
    const [first, last] = [hits[0], hits.at(-1)];
    if (first === undefined || last === undefined) throw new Error("no screen in the frame picture");
    return [first / length, (last + 1) / length] as const;
  };
  const [left, right] = along(picture.width, (x) => isScreen(x, picture.height >> 1));
  const [top, bottom] = along(picture.height, (y) => isScreen(picture.width >> 1, y));
  return { left, top, right, bottom };
}

const within = (fractions: Box, frame: Box): Box => {
  const width = frame.right - frame.left;
  const height = frame.bottom - frame.top;
  return {
    left: frame.left + fractions.left * width,
    top: frame.top + fractions.top * height,
    right: frame.left + fractions.right * width,
    bottom: frame.top + fractions.bottom * height,
  };
};

const inside = (inner: Box, outer: Box) =>
  inner.left >= outer.left - 0.5 &&
  inner.top >= outer.top - 0.5 &&
  inner.right <= outer.right + 0.5 &&
  inner.bottom <= outer.bottom + 0.5;

const overlap = (a: Box, b: Box) =>
  a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;

const screenFractions = screenInFramePicture();

describe.each([
  [1024, 700],
  [1440, 900],
  [2560, 1440],
])("at %i x %i", (width, height) => {
  it("keeps branding, cards, panel, slate screen, project bar and notifications inside their frames", async () => {
    const page = await workspace.open();
    await page.setViewportSize({ width, height });
    const window: Box = { left: 0, top: 0, right: width, bottom: height };
    mkdirSync("test-artifacts", { recursive: true });

    const cards = await Promise.all(
      ["1", "2", "3", "4"].map((id) => box(page, `#projects-workspace [data-project-id="${id}"]`)),
    );
    for (const card of cards) expect(inside(card, window)).toBe(true);
    // The branding and the build line in full: clear of the panel and of every card.
    const quadrantPanel = await box(page, "#lateral-panel");
    for (const text of [".app-branding .brand-letter", ".build-info"]) {
      const textBox = await around(page, text);
      expect(inside(textBox, window), text).toBe(true);
      for (const other of [quadrantPanel, ...cards]) expect(overlap(textBox, other), text).toBe(false);
    }
    // A hovered card grows towards its neighbours without reaching them.
    await page.hover('#projects-workspace [data-project-id="1"]');
    await page.waitForTimeout(600);
    const grown = await box(page, '#projects-workspace [data-project-id="1"]');
    for (const other of cards.slice(1)) expect(overlap(grown, other)).toBe(false);
    await page.screenshot({ path: `test-artifacts/layout-${width}x${height}-quadrants.png` });

    await openSlate(page, "1");
    const panel = await box(page, "#lateral-panel");
    const frame = await box(page, "#slate-huge");
    expect(inside(panel, window) && inside(frame, window)).toBe(true);
    expect(overlap(panel, frame)).toBe(false);
    expect(await page.locator(".app-branding").isVisible()).toBe(false);
    // The bar lies on the screen, and the graph fills the rest of it up to the screen's edges.
    const screen = within(screenFractions, frame);
    const bar = await box(page, "#project-1-view .project-info-bar");
    const graph = await box(page, "#project-1-graph-container");
    expect(inside(bar, screen)).toBe(true);
    expect(inside(await box(page, "#project-1-view .project-btn-publish"), bar)).toBe(true);
    expect(graph.top).toBeGreaterThanOrEqual(bar.bottom);
    // On whole pixels: a canvas between pixels is blurred and maps clicks to fractions.
    expect([graph.left, graph.top].every(Number.isInteger)).toBe(true);
    for (const edge of ["left", "right", "bottom"] as const) {
      expect(Math.abs(graph[edge] - screen[edge]), edge).toBeLessThanOrEqual(2);
    }
    for (const part of [".unified-breadcrumb", ".canvas-view-controls"]) {
      expect(inside(await box(page, `#project-1-graph-container ${part}`), graph), part).toBe(true);
    }
    await page.screenshot({ path: `test-artifacts/layout-${width}x${height}-slate-screen.png` });

    await page.click("#project-1-view .project-btn-save");
    await notification(page, "Graph Successfully Saved");
    const lines = await page.$eval(".save-notification-text", (text) => text.getClientRects().length);
    expect(lines).toBe(1);
    await page.screenshot({ path: `test-artifacts/layout-${width}x${height}-slate.png` });
  });
});
