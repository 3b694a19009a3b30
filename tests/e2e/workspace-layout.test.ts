// The page's layout from the minimum window size to a large one: measured boxes (everything
// inside its frame and the window, nothing overlapping) and a screenshot of each size kept in
// test-artifacts/.

import { mkdirSync } from "node:fs";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { notification, openSlate, useWorkspace } from "./workspace-driver";

const workspace = useWorkspace();

type Box = { left: number; top: number; right: number; bottom: number };

const box = (page: Page, selector: string): Promise<Box> =>
  page.$eval(selector, (element) => {
    const { left, top, right, bottom } = element.getBoundingClientRect();
    return { left, top, right, bottom };
  });

const inside = (inner: Box, outer: Box) =>
  inner.left >= outer.left - 0.5 &&
  inner.top >= outer.top - 0.5 &&
  inner.right <= outer.right + 0.5 &&
  inner.bottom <= outer.bottom + 0.5;

const overlap = (a: Box, b: Box) =>
  a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;

describe.each([
  [1024, 700],
  [1440, 900],
  [2560, 1440],
])("at %i x %i", (width, height) => {
  it("keeps cards, panel, slate frame, project bar and notifications inside their frames", async () => {
    const page = await workspace.open();
    await page.setViewportSize({ width, height });
    const window: Box = { left: 0, top: 0, right: width, bottom: height };
    mkdirSync("test-artifacts", { recursive: true });

    const cards = await Promise.all(
      ["1", "2", "3", "4"].map((id) => box(page, `#projects-workspace [data-project-id="${id}"]`)),
    );
    for (const card of cards) expect(inside(card, window)).toBe(true);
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
    for (const part of [
      "#project-1-view .project-info-bar",
      "#project-1-view .project-btn-publish",
      "#project-1-graph-container",
    ]) {
      expect(inside(await box(page, part), frame), part).toBe(true);
    }
    expect(
      overlap(
        await box(page, "#project-1-view .project-info-bar"),
        await box(page, "#project-1-graph-container"),
      ),
    ).toBe(false);

    await page.click("#project-1-view .project-btn-save");
    await notification(page, "Graph Successfully Saved");
    const lines = await page.$eval(".save-notification-text", (text) => text.getClientRects().length);
    expect(lines).toBe(1);
    await page.screenshot({ path: `test-artifacts/layout-${width}x${height}-slate.png` });
  });
});
